#!/bin/bash
# Installs a native build into a fresh folder, as `cmake --install` does for a user, and
# builds and runs the consumer program against the installed tree only: once through the
# CMake package (find_package(UBOQEL6)) and once through pkg-config. Also checks the
# installed layout and the library's soname. Exits non-zero on the first failure.
#
#   check_installed_package.sh <build dir> <work dir> <C compiler> [cmake generator]
set -euo pipefail

build=$1
work=$2
cc=$3
generator=${4:-Ninja}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work"

echo "== cmake --install into $prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
for file in include/uboqel6.h include/uboqel6_internal.h include/qel_types.h lib/libuboqel6.so \
  lib/libuboqel6.so.6 lib/cmake/UBOQEL6/UBOQEL6Config.cmake lib/cmake/UBOQEL6/UBOQEL6ConfigVersion.cmake \
  lib/pkgconfig/uboqel6.pc; do
  [ -e "$prefix/$file" ] || { echo "missing in the installed tree: $file"; exit 1; }
done
soname=$(readelf -d "$prefix/lib/libuboqel6.so" | sed -n 's/.*Library soname: \[\(.*\)\].*/\1/p')
echo "soname: $soname"
[ "$soname" = libuboqel6.so.6 ] || { echo "the soname is not libuboqel6.so.6"; exit 1; }

echo "== the consumer through find_package(UBOQEL6)"
cmake -S "$here/consumer" -B "$work/cmake-consumer" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release >"$work/cmake-consumer.log"
cmake --build "$work/cmake-consumer" >>"$work/cmake-consumer.log"
"$work/cmake-consumer/consumer"

echo "== the consumer through pkg-config"
flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs uboqel6)
echo "pkg-config --cflags --libs uboqel6: $flags"
# shellcheck disable=SC2086
"$cc" -std=c99 -pedantic -Wall -Wextra -Werror -o "$work/pkg-config-consumer" "$here/consumer/consumer.c" $flags -lm
LD_LIBRARY_PATH="$prefix/lib" "$work/pkg-config-consumer"
