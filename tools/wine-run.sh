#!/bin/sh
# Runs a Windows program of a cross build under Wine; the cross toolchains make it the
# emulator of ctest (cmake/mingw-common.cmake).
#
#   wine-run.sh win64|win32 [--display] PROGRAM [ARGS...]   run PROGRAM, exit with its code
#   wine-run.sh win64|win32 --init [DIR]                    make a fresh prefix
#
# The prefix lives in the build tree of the program (the nearest folder above it that
# holds CMakeCache.txt), in <build>/wine/<arch>/prefix, or in $QEL_WINE_ROOT/<arch>/prefix
# when that is set; --init takes the build folder (or any folder inside it) as DIR, default the current
# folder. A program run finds the prefix made by --init, or makes one first if there is
# none. Wine's HOME is <root>/home, so nothing outside the build tree is touched.
# --display runs the program on a virtual X server (xvfb-run) when no DISPLAY is set.
set -eu

usage() {
  echo "usage: $0 win64|win32 [--display] PROGRAM [ARGS...] | $0 win64|win32 --init [DIR]" >&2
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
  export WINEPREFIX="$root/prefix"
  export WINEARCH="$arch"
  export WINELOADER="$loader"
  export WINEDEBUG="${QEL_WINEDEBUG:--all}"
  # No Mono or Gecko installers, no menu entries and file associations.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export HOME="$root/home"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR || true
  mkdir -p "$HOME"
}

# Creates a fresh prefix in $root (the caller holds the lock).
make_prefix() {
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  fi
  started=$(date +%s)
  if ! "$loader" wineboot --init >"$root/wineboot.log" 2>&1 || ! wineserver -w; then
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

# The wineserver of the prefix (Debian's script picks the matching binary).
wineserver() {
  /usr/lib/wine/wineserver "$@"
}

if [ "$1" = --init ]; then
  root=$(wine_root_for "${2:-.}")
  mkdir -p "$root"
  setup_env "$root"
  exec 9>"$root/.lock"
  flock 9
  make_prefix
  exit $?
fi

display=0
if [ "$1" = --display ]; then
  display=1
  shift
fi
[ $# -ge 1 ] || usage
program=$(realpath -m "$1")
shift
root=$(wine_root_for "$program")
mkdir -p "$root"
setup_env "$root"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || make_prefix >&2
  ) 9>"$root/.lock"
fi

if [ $display = 1 ] && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$loader" "$program" "$@"
fi
exec "$loader" "$program" "$@"
