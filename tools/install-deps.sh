#!/bin/sh
# Installs the Debian packages that building and testing need, and only those missing;
# quick when everything is there. Run as root or with sudo available.
#
#   tools/install-deps.sh               build tools, cross compilers, Wine, test libraries,
#                                       and Octave with its development files (the MATLAB
#                                       gateways are built and tested as Octave MEX files)
#   tools/install-deps.sh --no-octave   all but Octave (large)
#   QEL_WITH_OCTAVE=0 tools/install-deps.sh   the same
#   (--octave is still accepted; it is the default now)
set -eu

with_octave=${QEL_WITH_OCTAVE:-1}
for arg in "$@"; do
  case $arg in
    --octave) with_octave=1 ;;
    --no-octave) with_octave=0 ;;
    *) echo "usage: $0 [--no-octave]" >&2; exit 2 ;;
  esac
done

packages="cmake ninja-build g++ make python3
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools
  wine wine64 wine32:i386 xvfb xauth
  googletest libgtest-dev libbenchmark-dev pkgconf
  clang libclang-rt-14-dev valgrind"
if [ "$with_octave" = 1 ]; then
  packages="$packages octave liboctave-dev"
fi

installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

missing=""
for p in $packages; do
  installed "$p" || missing="$missing $p"
done
if [ -z "$missing" ]; then
  echo "install-deps: all packages present"
  exit 0
fi

if [ "$(id -u)" = 0 ]; then
  as_root() { "$@"; }
elif command -v sudo >/dev/null 2>&1; then
  as_root() { sudo "$@"; }
else
  echo "install-deps: missing:$missing; run as root or install sudo" >&2
  exit 1
fi

echo "install-deps: installing$missing"
case $missing in
  *:i386*)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      as_root dpkg --add-architecture i386
    fi
    ;;
esac
export DEBIAN_FRONTEND=noninteractive
as_root apt-get update -qq
# shellcheck disable=SC2086
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing

still=""
for p in $packages; do
  installed "$p" || still="$still $p"
done
if [ -n "$still" ]; then
  echo "install-deps: still missing:$still" >&2
  exit 1
fi
echo "install-deps: done"
