#!/bin/bash
# Builds the MATLAB gateways of a native build as MEX files for GNU Octave and runs the
# Octave tests of this folder on them in octave-cli; exits non-zero if any check fails.
#
#   tests/matlab/run_octave_tests.sh <build dir>
#
# The build must have been configured with Octave installed (tools/install-deps.sh).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: $0 <build dir>}" && pwd)
if ! grep -q '^build qel_mex:' "$build/build.ninja" 2>/dev/null && ! grep -q 'qel_mex' "$build/Makefile" 2>/dev/null; then
  echo "run_octave_tests: $build has no gateways; configure it again with Octave installed" >&2
  exit 1
fi
cmake --build "$build" --target qel_mex
echo "gateways: $(ls "$build"/matlab/*.mex | wc -l) MEX files in $build/matlab"
# Octave 7 reports, when it exits after a MEX function raised an error, that it ignores
# that error once more; the line says nothing about the tests and is left out.
octave-cli --norc --no-window-system --quiet \
  --eval "addpath('$build/matlab'); addpath('$here'); exit(run_tests() > 0)" 2>&1 |
  grep -v '^error: ignoring const execution_exception& while preparing to exit$'
exit "${PIPESTATUS[0]}"
