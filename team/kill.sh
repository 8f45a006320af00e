#!/usr/bin/env bash
# Stops the team that ./start.sh started from this folder: exactly the processes listed in
# team.pid, by process id and never by name, and only those still running this folder's
# Moravelkin (a listed id may since have been given to another program). Each gets SIGTERM; one
# still running after 5 seconds gets SIGKILL. team.pid is removed once none of them runs.
set -u

me=kill.sh
pidfile=team.pid
term_wait=50  # tenths of a second to wait after SIGTERM
kill_wait=20  # and after SIGKILL

cd "$(dirname "$0")" || {
  echo "$me: cannot enter the team folder $(dirname "$0")" >&2
  exit 1
}
folder="$(pwd -P)"
agent="$folder/Moravelkin"

if [ ! -e "$pidfile" ]; then
  echo "$me: no $pidfile in $folder: no team started from here is running"
  exit 0
fi

# True when process $1 runs this folder's player executable (it may have been replaced on disk
# since). An ended player that is not yet reaped has no executable and does not count.
is_player() {
  [ "/proc/$1/exe" -ef "$agent" ] && return 0
  local exe
  exe="$(readlink "/proc/$1/exe" 2>/dev/null)" && [ "$exe" = "$agent (deleted)" ]
}

# The players in the file are numbered in their order, as start.sh writes them.
pids=()
numbers=()
number=0
while read -r pid; do
  number=$((number + 1))
  if ! [[ "$pid" =~ ^[0-9]+$ ]]; then
    echo "$me: line $number of $pidfile is not a process id: '$pid' (ignored)"
  elif is_player "$pid"; then
    kill -TERM "$pid" 2>/dev/null
    pids+=("$pid")
    numbers+=("$number")
  elif readlink "/proc/$pid/exe" >/dev/null 2>&1; then
    echo "$me: process $pid (player $number) now runs another program; left alone"
  else
    echo "$me: player $number (process $pid) was not running"
  fi
done <"$pidfile"

# Waits up to $1 tenths of a second for the listed players to end; prints those still running.
still_running() {
  local tenths pid
  local left=("${pids[@]}") running
  for ((tenths = 0; ; tenths++)); do
    running=()
    for pid in "${left[@]}"; do
      if is_player "$pid"; then running+=("$pid"); fi
    done
    left=("${running[@]}")
    if [ ${#left[@]} -eq 0 ] || [ "$tenths" -ge "$1" ]; then break; fi
    sleep 0.1
  done
  echo "${left[@]}"
}

survivors="$(still_running "$term_wait")"
if [ -n "$survivors" ]; then
  echo "$me: processes $survivors ignored SIGTERM for $((term_wait / 10)) s; sending SIGKILL"
  for pid in $survivors; do kill -KILL "$pid" 2>/dev/null; done
  survivors="$(still_running "$kill_wait")"
fi

for ((k = 0; k < ${#pids[@]}; k++)); do
  if [[ " $survivors " != *" ${pids[k]} "* ]]; then
    echo "$me: stopped player ${numbers[k]} (process ${pids[k]})"
  fi
done
if [ -n "$survivors" ]; then
  echo "$me: could not stop processes $survivors; $pidfile is kept" >&2
  exit 1
fi
rm -f "$pidfile"
echo "$me: removed $pidfile (players stopped: ${#pids[@]})"
