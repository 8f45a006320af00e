#!/usr/bin/env bash
# Builds and installs the soccer simulator (the SimSpark physics framework and the rcssserver3d
# soccer server, 0.7.x) from its public source, for playing matches with this team.
#
#   scripts/install-simulator.sh [options] SOURCE
#
# SOURCE is a folder holding spark/ and rcssserver3d/ (a checkout of the simulator's repository)
# or a git URL to clone. The source is copied to a work folder and built there; the folder given
# is never changed. Run it again at any time: it rebuilds only what changed.
#
# Two small changes are made to the copy it builds:
#   - the server listens on loopback (127.0.0.1) only, so that a match on this machine is not
#     open to the network (--all-interfaces keeps the server's own choice of every interface);
#   - the sample agent is left out of the build (the team brings its own players).
set -euo pipefail

usage() {
  cat <<'EOF'
usage: scripts/install-simulator.sh [options] SOURCE

Builds and installs the simulator (SimSpark and rcssserver3d) from SOURCE, a folder holding
spark/ and rcssserver3d/ or a git URL to clone.

options:
  --prefix DIR        install under DIR (default /usr/local)
  --work DIR          build in DIR (default $HOME/.cache/simulator-build)
  --all-interfaces    let the server listen on every network interface (default: loopback only)
  --no-packages       do not install the Debian packages the build needs
  --no-ldconfig       do not register the libraries with the loader (then set LD_LIBRARY_PATH)
  --jobs N            parallel build jobs (default: the number of cores)
  --dry-run           print the steps without doing them
  -h, --help          this text
EOF
}

prefix=/usr/local
work="${HOME:-/root}/.cache/simulator-build"
loopback=1
packages=1
ldconfig=1
dry_run=0
jobs=$(nproc 2>/dev/null || echo 2)
source_arg=""

fail() {
  echo "install-simulator: $*" >&2
  exit 1
}

needs_value() {
  [ $# -ge 2 ] && [ -n "$2" ] || fail "option $1 needs a value (see --help)"
}

while [ $# -gt 0 ]; do
  case "$1" in
  --prefix)
    needs_value "$@"
    prefix=$2
    shift 2
    ;;
  --work)
    needs_value "$@"
    work=$2
    shift 2
    ;;
  --jobs)
    needs_value "$@"
    [[ "$2" =~ ^[1-9][0-9]*$ ]] || fail "option --jobs needs a positive whole number, not '$2'"
    jobs=$2
    shift 2
    ;;
  --all-interfaces)
    loopback=0
    shift
    ;;
  --no-packages)
    packages=0
    shift
    ;;
  --no-ldconfig)
    ldconfig=0
    shift
    ;;
  --dry-run)
    dry_run=1
    shift
    ;;
  -h | --help)
    usage
    exit 0
    ;;
  -*)
    fail "unknown option '$1' (see --help)"
    ;;
  *)
    [ -z "$source_arg" ] || fail "one SOURCE only (got '$source_arg' and '$1')"
    source_arg=$1
    shift
    ;;
  esac
done

[ -n "$source_arg" ] || {
  usage >&2
  fail "no SOURCE given: name the simulator's source folder or its git URL"
}
case "$prefix" in
/*) ;;
*) fail "--prefix needs an absolute path, not '$prefix'" ;;
esac

is_url() {
  case "$1" in
  http://* | https://* | git://* | ssh://* | git@*) return 0 ;;
  *) return 1 ;;
  esac
}

if ! is_url "$source_arg"; then
  [ -d "$source_arg" ] || fail "SOURCE '$source_arg' is neither a folder nor a git URL"
  [ -f "$source_arg/spark/CMakeLists.txt" ] ||
    fail "SOURCE '$source_arg' has no spark/CMakeLists.txt: name the folder that holds spark/ and rcssserver3d/"
  [ -f "$source_arg/rcssserver3d/CMakeLists.txt" ] ||
    fail "SOURCE '$source_arg' has no rcssserver3d/CMakeLists.txt: name the folder that holds spark/ and rcssserver3d/"
  source_arg=$(cd "$source_arg" && pwd)
fi

step_number=0
current_step=""
step() {
  step_number=$((step_number + 1))
  current_step="$step_number. $*"
  echo "==> $current_step"
}
trap 'status=$?; [ $status -eq 0 ] || echo "install-simulator: step \"$current_step\" failed (status $status)" >&2' EXIT

run() {
  if [ $dry_run -eq 1 ]; then
    echo "    would run: $*"
  else
    "$@"
  fi
}

# The packages the framework and the server build with (Debian names).
build_packages=(g++ make cmake git rsync ruby ruby-dev libfreetype-dev libode-dev libsdl1.2-dev
  libdevil-dev libboost-dev libboost-thread-dev libboost-regex-dev libboost-system-dev
  libboost-date-time-dev libgl-dev libglu1-mesa-dev zlib1g-dev qtbase5-dev libqt5opengl5-dev)

step "Debian packages the build needs"
if [ $packages -eq 0 ]; then
  echo "    skipped (--no-packages)"
else
  missing=()
  for package in "${build_packages[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "    all installed"
  else
    echo "    installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ] && [ $dry_run -eq 0 ]; then
      fail "installing packages needs root: run as root, or install them yourself and pass --no-packages"
    fi
    run apt-get update -qq
    run env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
fi

source_dir="$work/source"
step "The source in $source_dir"
run mkdir -p "$work"
if is_url "$source_arg"; then
  if [ -d "$source_dir/.git" ]; then
    run git -C "$source_dir" fetch --depth 1 origin
    run git -C "$source_dir" reset --hard FETCH_HEAD
  else
    run rm -rf "$source_dir"
    run git clone --depth 1 "$source_arg" "$source_dir"
  fi
else
  # rsync keeps the times of unchanged files, so a rebuild compiles only what changed.
  run mkdir -p "$source_dir"
  run rsync -a --delete --exclude build/ --exclude .git/ "$source_arg/" "$source_dir/"
fi
if [ $dry_run -eq 0 ]; then
  [ -f "$source_dir/spark/CMakeLists.txt" ] && [ -f "$source_dir/rcssserver3d/CMakeLists.txt" ] ||
    fail "the source has no spark/ and rcssserver3d/ folders with CMakeLists.txt"
fi

# Rewrites a file with sed only when the result differs, so its time (and the rebuild) is kept.
edit_file() {
  local file=$1 expression=$2
  if [ $dry_run -eq 1 ]; then
    echo "    would edit $file: $expression"
    return
  fi
  [ -f "$file" ] || fail "the source has no $file to edit"
  sed "$expression" "$file" >"$file.edited"
  if cmp -s "$file" "$file.edited"; then
    rm -f "$file.edited"
  else
    mv "$file.edited" "$file"
  fi
}

step "Source changes: listening address, no sample agent"
netcontrol="$source_dir/spark/lib/oxygen/simulationserver/netcontrol.cpp"
if [ $loopback -eq 1 ]; then
  edit_file "$netcontrol" 's/mLocalAddr  = Addr(INADDR_ANY, INADDR_ANY);/mLocalAddr  = Addr(INADDR_ANY, INADDR_LOOPBACK);/'
  if [ $dry_run -eq 0 ]; then
    grep -q 'Addr(INADDR_ANY, INADDR_LOOPBACK)' "$netcontrol" ||
      fail "could not set the loopback address in $netcontrol (has the source changed?); --all-interfaces builds without it"
  fi
  echo "    the server listens on 127.0.0.1 only"
else
  echo "    the server listens on every interface (--all-interfaces)"
fi
edit_file "$source_dir/rcssserver3d/CMakeLists.txt" 's/^add_subdirectory(rcssagent3d)/# sample agent left out: add_subdirectory(rcssagent3d)/'

# No GUI (the framework's Qt input and display plugins build anyway, hence Qt's packages above).
cmake_options=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$prefix" -DBUILD_CARBON=OFF
  -DCMAKE_DISABLE_FIND_PACKAGE_wxWidgets=ON -DCMAKE_DISABLE_FIND_PACKAGE_FMOD=ON)

step "Build and install the framework (spark) under $prefix"
run cmake -S "$source_dir/spark" -B "$work/build-spark" "${cmake_options[@]}"
run cmake --build "$work/build-spark" -j "$jobs"
run cmake --install "$work/build-spark"

step "Build and install the soccer server (rcssserver3d) under $prefix"
run cmake -S "$source_dir/rcssserver3d" -B "$work/build-rcssserver3d" "${cmake_options[@]}" \
  "-DCMAKE_PREFIX_PATH=$prefix"
run cmake --build "$work/build-rcssserver3d" -j "$jobs"
run cmake --install "$work/build-rcssserver3d"

step "The libraries found by the loader"
ld_conf=/etc/ld.so.conf.d/simulator.conf
if [ $ldconfig -eq 1 ] && { [ "$(id -u)" -eq 0 ] || [ $dry_run -eq 1 ]; }; then
  if [ $dry_run -eq 1 ]; then
    echo "    would write $ld_conf: $prefix/lib/simspark $prefix/lib/rcssserver3d"
  else
    printf '%s\n%s\n' "$prefix/lib/simspark" "$prefix/lib/rcssserver3d" >"$ld_conf"
  fi
  run ldconfig
else
  echo "    not registered: set LD_LIBRARY_PATH=$prefix/lib/simspark:$prefix/lib/rcssserver3d before starting the server"
  export LD_LIBRARY_PATH="$prefix/lib/simspark:$prefix/lib/rcssserver3d${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
fi

step "A trial start of the server on free loopback ports"
server="$prefix/bin/rcssserver3d"
if [ $dry_run -eq 1 ]; then
  echo "    would start $server for a few seconds and stop it"
  echo "dry run: nothing was changed"
  exit 0
fi
[ -x "$server" ] || fail "$server was not installed"
ports=$(python3 -c 'import socket
s = [socket.socket() for _ in range(2)]
[x.bind(("127.0.0.1", 0)) for x in s]
print(" ".join(str(x.getsockname()[1]) for x in s))')
read -r agent_port monitor_port <<<"$ports"
trial_home=$(mktemp -d)
HOME="$trial_home" "$server" --agent-port "$agent_port" --server-port "$monitor_port" \
  >"$trial_home/server.log" 2>&1 &
server_pid=$!
listening=0
for _ in $(seq 1 40); do
  sleep 0.25
  kill -0 "$server_pid" 2>/dev/null || break
  if ss -ltn 2>/dev/null | grep -q ":$agent_port "; then
    listening=1
    break
  fi
done
address=$(ss -ltn 2>/dev/null | awk -v port=":$agent_port" '$4 ~ port"$" {print $4}' | head -1)
kill -INT "$server_pid" 2>/dev/null || true
for _ in $(seq 1 20); do
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.25
done
kill -KILL "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
if [ $listening -eq 0 ]; then
  tail -n 20 "$trial_home/server.log" >&2
  rm -rf "$trial_home"
  fail "the server did not listen on port $agent_port (its log's end is above)"
fi
rm -rf "$trial_home"
echo "    the server listened on $address and stopped"
if [ $loopback -eq 1 ] && [ "${address%%:*}" != "127.0.0.1" ]; then
  fail "the server listened on $address, not on loopback only"
fi
echo "installed: $server (put $prefix/bin on the PATH, or set MORAVELKIN_SIMULATOR=$server)"
