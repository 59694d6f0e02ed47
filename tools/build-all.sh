#!/bin/bash
# Installs what is missing, then builds every deliverable into dist/:
#   dist/linux   lib/libuboqel6.so, include/   native build (build-native-ci)
#   dist/win64   UBOQEL6.dll, UBOQEL6.def, QELCalc.exe, the add-ins, lib/, include/
#                64-bit Windows (build-win64)
#   dist/win32   the same for 32-bit Windows (build-win32)
# The three builds run side by side; each one's log is <build dir>/build-all.log.
#
#   QEL_SKIP_DEPS=1   do not run tools/install-deps.sh
#   QEL_JOBS=N        parallel jobs of each build (default: half the processors, at least
#                     2, as the builds share the machine and its memory)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
cpus=$(nproc)
jobs=${QEL_JOBS:-$(((cpus + 1) / 2 > 2 ? (cpus + 1) / 2 : 2))}

if [ "${QEL_SKIP_DEPS:-0}" != 1 ]; then
  tools/install-deps.sh
fi

# build <name> <dir> [cmake options...]: configure, build everything, install into dist/<name>.
build() {
  local name=$1 dir=$2
  shift 2
  local log=$dir/build-all.log
  mkdir -p "$dir"
  {
    cmake -S "$repo" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" &&
      cmake --build "$dir" --parallel "$jobs" &&
      cmake --install "$dir" --prefix "$repo/dist/$name"
  } >"$log" 2>&1
}

rm -rf dist
started=$(date +%s)
declare -A pids dirs
dirs=([linux]=build-native-ci [win64]=build-win64 [win32]=build-win32)
build linux build-native-ci & pids[linux]=$!
build win64 build-win64 -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-mingw64.cmake" & pids[win64]=$!
build win32 build-win32 -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-mingw32.cmake" & pids[win32]=$!

failed=0
for name in linux win64 win32; do
  if wait "${pids[$name]}"; then
    echo "build-all: $name built in ${dirs[$name]}"
  else
    echo "build-all: $name FAILED; end of ${dirs[$name]}/build-all.log:" >&2
    tail -n 40 "${dirs[$name]}/build-all.log" >&2
    failed=1
  fi
done
[ $failed = 0 ] || exit 1

echo "build-all: deliverables in dist/ after $(($(date +%s) - started)) s:"
find dist -type f | sort | sed 's/^/  /'
