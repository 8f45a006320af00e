#!/usr/bin/env bash
# Installs what is missing (scripts/setup.sh), then builds and runs every test twice: a normal
# build in build/ and an AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/.
# The Python tools' tests and the field checks (the agent on the real simulator) run in the
# normal build only. Then runs each fuzz target for a short while (FUZZ_SECONDS, 30 by default)
# in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

# Whatever Debian packages the build and the tests need and are missing.
bash scripts/setup.sh --tests

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" -LE field
# The field checks play on the real simulator (skipped with one line when none is installed);
# verbose, so that their figures show.
ctest --test-dir build --output-on-failure -L field --verbose

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE "field|tools"

bash scripts/fuzz.sh all "${FUZZ_SECONDS:-30}"
