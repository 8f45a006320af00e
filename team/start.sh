#!/usr/bin/env bash
# Starts this folder's team of nine players against a simulator server, in the background:
#
#   ./start.sh HOST [PORT] [TEAM]       PORT defaults to 3100, TEAM to Moravelkin
#
# Each player runs in this folder, since it reads formation.conf and pso.in from its working
# directory, and walk.conf and kicks.conf when they are there (without walk.conf the players walk
# with pso.in's gait, without kicks.conf they keep the older kick; a faulty one stops every player
# at once, and its log says which line). Player N writes its
# standard output and error to log/playerN.log; the process ids go to team.pid, one a line in
# player order. ./kill.sh stops the team.
set -u

me=start.sh
players=9
pause=0.3  # robots that connect at the same moment can hang the simulator
pidfile=team.pid

fail() {
  echo "$me: $*" >&2
  exit 1
}

if [ $# -lt 1 ] || [ $# -gt 3 ]; then
  echo "usage: ./$me HOST [PORT] [TEAM]   (PORT defaults to 3100, TEAM to Moravelkin)" >&2
  exit 2
fi
host="$1"
port="${2:-3100}"
team="${3:-Moravelkin}"

cd "$(dirname "$0")" || fail "cannot enter the team folder $(dirname "$0")"
folder="$(pwd -P)"
agent="$folder/Moravelkin"

# Everything that can be checked is checked before the first player starts.
if [ -z "$host" ]; then
  fail "the host is empty"
fi
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ $((10#$port)) -lt 1 ] || [ $((10#$port)) -gt 65535 ]; then
  fail "port '$port' is not a number from 1 to 65535"
fi
port=$((10#$port))
if [ ! -f "$agent" ] || [ ! -x "$agent" ]; then
  fail "no executable Moravelkin in $folder"
fi
# walk.conf and kicks.conf are optional: the players check them themselves and end at once when
# one is faulty.
for file in formation.conf pso.in; do
  if [ ! -f "$file" ] || [ ! -r "$file" ]; then
    fail "$file is missing from $folder (the players read it from there)"
  fi
done
# The players look the host up the same way (IPv4 only).
if command -v getent >/dev/null && ! getent ahostsv4 "$host" >/dev/null; then
  fail "cannot resolve host '$host' to an IPv4 address"
fi

# True when process $1 runs this folder's player executable (it may have been replaced on disk
# since). A pid that now belongs to another program is not ours.
is_player() {
  [ "/proc/$1/exe" -ef "$agent" ] && return 0
  local exe
  exe="$(readlink "/proc/$1/exe" 2>/dev/null)" && [ "$exe" = "$agent (deleted)" ]
}

if [ -e "$pidfile" ]; then
  running=()
  while read -r pid; do
    if [[ "$pid" =~ ^[0-9]+$ ]] && is_player "$pid"; then running+=("$pid"); fi
  done <"$pidfile"
  if [ ${#running[@]} -gt 0 ]; then
    fail "a team started from this folder is still running (process ids ${running[*]} in" \
      "$pidfile); stop it with ./kill.sh first"
  fi
  echo "$me: removing the stale $pidfile (none of its players is running)"
  rm -f "$pidfile" || fail "cannot remove the stale $pidfile"
fi
# noclobber makes creating the file fail if another start.sh has just created it.
if ! (set -o noclobber && : >"$pidfile") 2>/dev/null; then
  fail "cannot create $pidfile in $folder (is another ./$me starting this team?)"
fi
mkdir -p log || fail "cannot create the log folder $folder/log"

pids=()

# True while process $1 exists and has not ended (an ended child stays a zombie until reaped).
alive() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat="${stat##*) }"
  [ "${stat:0:1}" != Z ] && [ "${stat:0:1}" != X ]
}

# Stops the players started so far and removes the pid file: the team is not half up.
stop_started() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -f "$pidfile"
}
trap 'echo "$me: interrupted; stopping the players started so far" >&2; stop_started; exit 1' \
  INT TERM HUP

for ((number = 1; number <= players; number++)); do
  if [ ! -e "$pidfile" ]; then
    echo "$me: $pidfile was removed while the team was starting (by ./kill.sh?); stopping" >&2
    stop_started
    exit 1
  fi
  # nohup: the players outlive the terminal that started them.
  nohup "$agent" -host "$host" -port "$port" -number "$number" -team "$team" \
    >"log/player$number.log" 2>&1 </dev/null &
  pids+=($!)
  echo $! >>"$pidfile"
  sleep "$pause"
  # A player that cannot connect or is refused ends within moments; then none should stay.
  for ((k = 0; k < ${#pids[@]}; k++)); do
    if ! alive "${pids[k]}"; then
      wait "${pids[k]}" 2>/dev/null
      status=$?
      {
        echo "$me: player $((k + 1)) ended right away (status $status); log/player$((k + 1)).log says:"
        tail -n 5 "log/player$((k + 1)).log" | sed 's/^/  /'
        echo "$me: stopping the players started so far"
      } >&2
      stop_started
      exit 1
    fi
  done
done

echo "$me: players 1 to $players of team $team are running against $host:$port;" \
  "logs in log/, process ids in $pidfile; ./kill.sh stops them"
