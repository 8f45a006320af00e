#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs one target, or all of them one after another, for SECONDS each. Any
# further arguments go to libFuzzer (e.g. -runs=10000000). The corpus grows in
# build-fuzz/corpus/TARGET (seeded from tests/data and config/), a crash is kept in
# build-fuzz/artifacts/, each run's output in build-fuzz/logs/TARGET.log, and one line per run
# in build-fuzz/runs.log. Exits with a failure status when any target found a fault.
# The kept corpus in fuzz/corpus/TARGET (minimised inputs of long campaigns) seeds every run
# besides; with FUZZ_KEEP=1 each run's corpus is merged into it afterwards (libFuzzer -merge=1,
# which keeps the fewest inputs that cover what all of them cover).
#
# usage: scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options]
#        TARGET: tree world_model cycle framing formation tuning_file walk_conf kicks_conf
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(tree world_model cycle framing formation tuning_file walk_conf kicks_conf)
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET|all SECONDS [libFuzzer options]; targets: ${targets[*]}" >&2
  exit 2
fi
what=$1
seconds=$2
shift 2
if [ "$what" = all ]; then
  selected=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $what "* ]]; then
  selected=("$what")
else
  echo "unknown fuzz target '$what'; targets: ${targets[*]}" >&2
  exit 2
fi
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "SECONDS must be a whole number above 0, not '$seconds'" >&2
  exit 2
fi

root=$PWD
build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DFUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target "${selected[@]/#/fuzz_}" >"$build/build.log" 2>&1 ||
  { tail -n 40 "$build/build.log" >&2; exit 1; }
python3 fuzz/make_seeds.py "$root" "$build/corpus"
# The whole-cycle target's player reads its config files from the working directory.
mkdir -p "$build/run" "$build/artifacts" "$build/logs"
cp config/formation.conf config/pso.in "$build/run/"

failed=0
for target in "${selected[@]}"; do
  dictionary=()
  case $target in
    tree | world_model | cycle | framing) dictionary=(-dict="$root/fuzz/message.dict") ;;
  esac
  log=$build/logs/$target.log
  kept=$root/fuzz/corpus/$target
  seeds=()
  if [ -d "$kept" ]; then seeds=("$kept"); fi
  status=0
  (cd "$build/run" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "${dictionary[@]}" "$@" "$build/corpus/$target" "${seeds[@]}") >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  if [ $status -eq 0 ]; then verdict="no fault"; else verdict="FAULT (status $status), see $log"; failed=1; fi
  line="$target: ${runs:-?} runs in ${seconds} s or less, ${rate:-?} runs/s, $verdict"
  echo "$line"
  echo "$(date -u +%FT%TZ) $line" >>"$build/runs.log"
  if [ $status -ne 0 ]; then tail -n 40 "$log" >&2; fi
  if [ "${FUZZ_KEEP:-0}" = 1 ] && [ $status -eq 0 ]; then
    merged=$build/merged/$target
    rm -rf "$merged" && mkdir -p "$merged"
    (cd "$build/run" && "$build/fuzz/fuzz_$target" -merge=1 -timeout=10 -rss_limit_mb=2048 "$merged" \
      "$build/corpus/$target" "${seeds[@]}") >>"$log" 2>&1
    rm -rf "$kept" && mkdir -p "$(dirname "$kept")" && mv "$merged" "$kept"
    echo "$target: kept corpus $(find "$kept" -type f | wc -l) inputs, $(du -sk "$kept" | cut -f1) kB"
  fi
done
exit $failed
