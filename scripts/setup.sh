#!/usr/bin/env bash
# Installs the Debian packages that are missing, and only those:
#
#   bash scripts/setup.sh           what the build and tools/match need
#   bash scripts/setup.sh --tests   also what every test needs (scripts/test.sh runs this)
#
# Installing needs root; without root it names the missing packages and fails. With nothing
# missing it says nothing and succeeds, root or not. The simulator itself is no Debian package:
# tools/match says how to get it when it is missing.
set -euo pipefail

me=scripts/setup.sh

# The build (CMake configures the tests too, so GoogleTest is needed for any target), and
# tools/match: its report and pictures, and a series' confidence interval (scipy).
packages=(cmake g++ make libboost-dev libgtest-dev python3 python3-matplotlib python3-numpy
  python3-scipy)
case "${1:-}" in
  "") ;;
  --tests)
    # The mocks and benchmarks; clang and its runtime libraries (libFuzzer, the sanitizers) for
    # the fuzz targets; the tuners' study (optuna, cmaes); the series' database (sqlalchemy,
    # psycopg2, a real PostgreSQL server in its tests); the replay page's check in headless
    # Chromium.
    packages+=(libgmock-dev libbenchmark-dev clang libclang-rt-dev python3-optuna python3-cmaes
      python3-sqlalchemy python3-psycopg2 postgresql chromium chromium-driver python3-selenium)
    ;;
  *)
    echo "usage: bash $me [--tests]" >&2
    exit 2
    ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "$me: this is not a Debian system (no dpkg-query); install these packages or their" \
    "equivalents yourself: ${packages[*]}" >&2
  exit 1
fi

installed() {
  # dpkg -s also answers for a package removed but for its config files: ask for the state.
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "$me: these Debian packages are missing: ${missing[*]}" >&2
  echo "$me: installing them needs root: run 'sudo bash $me${1:+ $1}', or run it as root" >&2
  exit 1
fi
echo "$me: installing ${missing[*]}"
DEBIAN_FRONTEND=noninteractive apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
