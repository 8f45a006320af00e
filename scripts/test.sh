#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build in build/
# and an AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/. The Python tools'
# tests and the field checks (the agent on the real simulator) run in the normal build only. Then
# runs each fuzz target for a short while (FUZZ_SECONDS, 30 by default) in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang and its runtime libraries (libFuzzer, the sanitizers) build the fuzz targets. The series
# tools need scipy (the confidence interval) and sqlalchemy; their tests run a real PostgreSQL
# server and the replay page in headless Chromium.
packages=(cmake g++ make libboost-dev libgtest-dev libgmock-dev libbenchmark-dev clang
  libclang-rt-dev python3 python3-matplotlib python3-numpy python3-optuna python3-cmaes
  python3-scipy python3-sqlalchemy python3-psycopg2 postgresql chromium chromium-driver python3-selenium)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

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
