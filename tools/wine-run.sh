#!/bin/sh
# Runs a Windows program of a cross build under Wine; the cross toolchains make it the
# emulator of ctest (cmake/mingw-common.cmake).
#
#   wine-run.sh win64|win32 [--display] PROGRAM [ARGS...]   run PROGRAM, exit with its code
#   wine-run.sh win64|win32 --init [DIR]    make a fresh prefix and start its virtual display
#   wine-run.sh win64|win32 --stop [DIR]    end the prefix's Wine session and virtual display
#
# The prefix lives in the build tree of the program (the nearest folder above it that
# holds CMakeCache.txt), in <build>/wine/<arch>/prefix, or in $QEL_WINE_ROOT/<arch>/prefix
# when that is set; --init and --stop take the build folder (or any folder inside it) as
# DIR, default the current folder. ctest runs --init before the first test program and
# --stop after the last. A program run finds the prefix made by --init, or makes one
# first if there is none. Wine's HOME is <root>/home, so nothing outside the build tree
# is touched.
#
# Windows need an X display. --init starts one virtual X server (Xvfb) for the prefix, and
# every program run of that prefix uses it while it is up, so that one Wine session never
# mixes displays; --display starts it if it is not up. Programs that open no window run
# without it as well.
set -eu

usage() {
  echo "usage: $0 win64|win32 [--display] PROGRAM [ARGS...]" >&2
  echo "       $0 win64|win32 --init|--stop [DIR]" >&2
  exit 2
}

[ $# -ge 2 ] || usage
arch=$1
shift
case $arch in
  win64) loader=/usr/lib/wine/wine64 ;;
  win32) loader=/usr/lib/wine/wine ;;
  *) usage ;;
esac
if [ ! -x "$loader" ]; then
  echo "wine-run: $loader is missing; run tools/install-deps.sh" >&2
  exit 127
fi

# The build tree that holds PATH (a file or a folder).
build_tree_of() {
  d=$(realpath -m "$1")
  [ -d "$d" ] || d=$(dirname "$d")
  while [ "$d" != / ]; do
    if [ -f "$d/CMakeCache.txt" ]; then
      echo "$d"
      return 0
    fi
    d=$(dirname "$d")
  done
  return 1
}

wine_root_for() {
  if [ -n "${QEL_WINE_ROOT:-}" ]; then
    echo "$(realpath -m "$QEL_WINE_ROOT")/$arch"
  elif tree=$(build_tree_of "$1"); then
    echo "$tree/wine/$arch"
  else
    echo "wine-run: $1 is not inside a build tree; set QEL_WINE_ROOT" >&2
    exit 2
  fi
}

setup_env() {
  root=$1
  mkdir -p "$root/home"
  export WINEPREFIX="$root/prefix"
  export WINEARCH="$arch"
  export WINELOADER="$loader"
  export WINEDEBUG="${QEL_WINEDEBUG:--all}"
  # No Mono or Gecko installers, no menu entries and file associations.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export HOME="$root/home"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR DISPLAY WAYLAND_DISPLAY || true
}

# The wineserver of the prefix (Debian's script picks the binary).
wineserver() {
  /usr/lib/wine/wineserver "$@"
}

# The prefix's virtual X server: "$root/xvfb" holds "<pid> <display number>".
display_up() {
  [ -f "$root/xvfb" ] || return 1
  read -r xpid xdisplay <"$root/xvfb" || return 1
  [ -n "$xdisplay" ] && kill -0 "$xpid" 2>/dev/null
}

stop_display() {
  if [ -f "$root/xvfb" ] && read -r xpid xdisplay <"$root/xvfb" && kill -0 "$xpid" 2>/dev/null; then
    kill "$xpid" 2>/dev/null || true
  fi
  rm -f "$root/xvfb"
}

# Starts the virtual X server (the caller holds the lock); fails quietly without Xvfb.
start_display() {
  command -v Xvfb >/dev/null 2>&1 || return 1
  rm -f "$root/xvfb" "$root/xvfb.number"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$root/xvfb.number" 9>&- \
    >"$root/xvfb.log" 2>&1 </dev/null &
  xpid=$!
  i=0
  while [ ! -s "$root/xvfb.number" ]; do
    kill -0 "$xpid" 2>/dev/null || return 1
    i=$((i + 1))
    [ $i -le 200 ] || { kill "$xpid"; return 1; }
    sleep 0.05
  done
  echo "$xpid $(cat "$root/xvfb.number")" >"$root/xvfb"
}

# Creates a fresh prefix in $root (the caller holds the lock).
make_prefix() {
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  fi
  started=$(date +%s)
  # A dialog or a hang would stall every test of the run; a boot takes well under a minute.
  if ! timeout 300 "$loader" wineboot --init >"$root/wineboot.log" 2>&1 || ! timeout 120 /usr/lib/wine/wineserver -w; then
    wineserver -k 2>/dev/null || true
    cat "$root/wineboot.log" >&2
    echo "wine-run: making the $arch prefix $WINEPREFIX failed" >&2
    rm -rf "$WINEPREFIX"
    return 1
  fi
  if [ ! -e "$WINEPREFIX/dosdevices/z:" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
    cat "$root/wineboot.log" >&2
    echo "wine-run: the $arch prefix $WINEPREFIX is incomplete" >&2
    return 1
  fi
  echo "wine-run: fresh $arch prefix $WINEPREFIX in $(($(date +%s) - started)) s"
}

case $1 in
  --init | --stop)
    root=$(wine_root_for "${2:-.}")
    setup_env "$root"
    exec 9>"$root/.lock"
    flock 9
    if [ -d "$WINEPREFIX" ]; then
      wineserver -k 2>/dev/null || true
    fi
    stop_display
    [ "$1" = --stop ] && exit 0
    make_prefix
    start_display || echo "wine-run: no virtual display (Xvfb); programs run without X"
    exit 0
    ;;
esac

want_display=0
if [ "$1" = --display ]; then
  want_display=1
  shift
fi
[ $# -ge 1 ] || usage
program=$(realpath -m "$1")
shift
root=$(wine_root_for "$program")
setup_env "$root"
if [ ! -f "$WINEPREFIX/system.reg" ] || { [ $want_display = 1 ] && ! display_up; }; then
  exec 9>"$root/.lock"
  flock 9
  [ -f "$WINEPREFIX/system.reg" ] || make_prefix >&2
  if [ $want_display = 1 ] && ! display_up; then
    # A session that began without this display must end before one with it begins.
    wineserver -k 2>/dev/null || true
    start_display || { echo "wine-run: cannot start Xvfb" >&2; exit 1; }
  fi
  exec 9>&-
fi
if display_up; then
  export DISPLAY=":$xdisplay"
fi
exec "$loader" "$program" "$@"
