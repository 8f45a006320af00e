#!/usr/bin/env bash
# Starts a team of nine players (numbers 1 to 9) against a running simulator server and waits
# for them. Each player runs in the config folder, since it reads formation.conf and pso.in from
# its working directory. Ctrl-C stops the nine players.
#
# Usage: scripts/start_team.sh [host] [port] [team name] [config folder]
# The players' standard output (one "Walk Speed" line per navigation step) is thrown away unless
# LOG_DIR names a folder for one log file per player.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
host="${1:-127.0.0.1}"
port="${2:-3100}"
team="${3:-Moravelkin}"
config="$(cd "${4:-$root/config}" && pwd)"
agent="${AGENT:-$root/build/Moravelkin}"

if [ ! -x "$agent" ]; then
  echo "start_team.sh: no agent at $agent; build it first (cmake --build build --target Moravelkin)" >&2
  exit 1
fi
for file in formation.conf pso.in; do
  if [ ! -r "$config/$file" ]; then
    echo "start_team.sh: $config/$file is missing" >&2
    exit 1
  fi
done
if [ -n "${LOG_DIR:-}" ]; then
  mkdir -p "$LOG_DIR"
  LOG_DIR="$(cd "$LOG_DIR" && pwd)"
fi

pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop INT TERM

for number in 1 2 3 4 5 6 7 8 9; do
  out=/dev/null
  if [ -n "${LOG_DIR:-}" ]; then out="$LOG_DIR/player$number.log"; fi
  (cd "$config" && exec "$agent" -host "$host" -port "$port" -number "$number" -team "$team" >"$out") &
  pids+=($!)
  sleep 0.2  # the server creates one robot at a time
done

status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
