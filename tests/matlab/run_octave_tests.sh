#!/bin/bash
# Builds the MATLAB gateways as MEX files for GNU Octave in a native build of their own
# (configured when new) and runs the Octave tests of this folder on them in octave-cli (the
# table of cases of gateway_cases.txt and the generated argument checks); exits non-zero if
# the build or any check fails. QEL_JOBS limits the parallel jobs of the build.
#
#   tests/matlab/run_octave_tests.sh [build dir]   (default: build-octave)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${1:-build-octave}
case $build in /*) ;; *) build=$repo/$build ;; esac
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQEL_BENCHMARKS=OFF
fi
cmake --build "$build" --target qel_mex ${QEL_JOBS:+--parallel "$QEL_JOBS"}
echo "gateways: $(find "$build/matlab" -name '*.mex' | wc -l) MEX files in $build/matlab"
# Octave 7 reports, when it exits after a MEX function raised an error, that it ignores
# that error once more; the line says nothing about the tests and is left out.
octave-cli --norc --no-window-system --quiet \
  --eval "addpath('$build/matlab'); addpath('$here'); exit(run_tests() > 0)" 2>&1 |
  grep -v '^error: ignoring const execution_exception& while preparing to exit$'
exit "${PIPESTATUS[0]}"
