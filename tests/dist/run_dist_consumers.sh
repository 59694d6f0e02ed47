#!/bin/bash
# Builds the consumer program of tests/dist the way a user of the deliverables does, with
# nothing but dist/<target> (public header, import library or shared library), runs it
# (natively, or under Wine beside a copy of the delivered DLL) and checks its values.
#
#   tests/dist/run_dist_consumers.sh [TARGET...]    targets: linux win64 win32 (default all)
#
# The programs go to <build>/dist_consumer of the target's build folder (build-native-ci,
# build-win64, build-win32), whose Wine prefix runs them.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
here=$repo/tests/dist
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(linux win64 win32)
declare -A build=([linux]=build-native-ci [win64]=build-win64 [win32]=build-win32)
declare -A compiler=([linux]=gcc [win64]=x86_64-w64-mingw32-gcc [win32]=i686-w64-mingw32-gcc)
states=10
failed=0

for target in "${targets[@]}"; do
  dist=$repo/dist/$target
  work=$repo/${build[$target]}/dist_consumer
  echo "== $target: consumer of $dist"
  if [ ! -d "$dist/include" ]; then
    echo "no $dist/include: build the deliverables first (tools/build-all.sh)"
    failed=1
    continue
  fi
  rm -rf "$work"
  mkdir -p "$work"
  cc=${compiler[$target]}
  flags=(-std=c99 -Wall -Wextra -Werror -pedantic -I"$dist/include")
  if [ "$target" = linux ]; then
    # The shared library as installed, lib/libuboqel6.so.
    link=(-L"$dist/lib" -luboqel6 -Wl,-rpath,"$dist/lib")
    program=$work/consumer
  else
    link=(-L"$dist/lib" -lUBOQEL6)
    program=$work/consumer.exe
  fi
  if ! "$cc" "${flags[@]}" "$here/consumer.c" "${link[@]}" -o "$program"; then
    echo "$target: the consumer does not compile or link against dist/$target"
    failed=1
    continue
  fi
  if [ "$target" = linux ]; then
    "$program" >"$work/output.txt"
  else
    cp "$dist/UBOQEL6.dll" "$work/"
    "$repo/tools/wine-run.sh" "$target" "$program" >"$work/output.txt"
  fi
  status=$?
  tr -d '\r' <"$work/output.txt" >"$work/values.txt"
  cat "$work/values.txt"
  [ $status = 0 ] || { echo "$target: the consumer exited with $status"; failed=1; }
  python3 "$here/check_consumer.py" "$work/values.txt" $states || failed=1
done
exit $failed
