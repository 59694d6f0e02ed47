#!/bin/bash
# Installs what is missing, builds every deliverable (tools/build-all.sh) and the sanitizer
# build, then runs every test and prints a summary; exits non-zero if anything failed.
#
#   native   ctest in build-native-ci
#   win64    ctest in build-win64, test programs under wine64 in a fresh 64-bit prefix
#            (among them QELCalc.exe driven through its windows, pictures of them left in
#            build-win64/calculator-screenshots/)
#   win32    ctest in build-win32, test programs under Wine in a fresh 32-bit prefix (the
#            same, build-win32/calculator-screenshots/)
#   asan     ctest in build-asan (AddressSanitizer + UndefinedBehaviorSanitizer)
#   tsan     the core tests in build-tsan under ThreadSanitizer (QEL_TSAN)
#   fuzz     tests/fuzz/run_gas_spec_fuzz.sh 60, when that script exists
#   octave   the MATLAB gateways as Octave MEX files in build-octave, the table of gateway
#            cases in octave-cli (tests/matlab/run_octave_tests.sh); the Windows builds'
#            ctest runs the same table against the .mexw64/.mexw32 plug-ins
#   widths   the 32- and 64-bit DLL give the same results, bit for bit, over a fixed grid
#   host-fpenv  the same results and errors over that grid from a host in another
#            floating-point environment (precision, rounding, flush-to-zero), natively and
#            from both widths
#   dist     a C program per target compiled and linked against dist/ alone (header and
#            import or shared library), run natively or under Wine, its values checked
#            against the published IF97 values (tests/dist/run_dist_consumers.sh)
# The test runs go side by side; each one's log is printed after it ends.
#
#   QEL_SKIP_DEPS=1   do not run tools/install-deps.sh
#   QEL_JOBS=N        parallel jobs of each build (default: half the processors, at least 2)
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo" || exit 1
cpus=$(nproc)
jobs=${QEL_JOBS:-$(((cpus + 1) / 2 > 2 ? (cpus + 1) / 2 : 2))}
logs=$repo/build-test-logs
rm -rf "$logs"
mkdir -p "$logs"
started=$(date +%s)

declare -a order=()
declare -A result seconds
record() { # record <step> <status> <seconds>
  order+=("$1")
  result[$1]=$2
  seconds[$1]=$3
}

summary() {
  echo
  echo "==================== test-all summary ===================="
  local failed=0 step
  for step in "${order[@]}"; do
    printf '  %-11s %-6s %5d s\n' "$step" "${result[$step]}" "${seconds[$step]}"
    [ "${result[$step]}" = passed ] || failed=1
  done
  printf '  %-11s %-6s %5d s\n' total "$([ $failed = 0 ] && echo passed || echo FAILED)" $(($(date +%s) - started))
  echo "  logs in ${logs#"$repo"/}/"
  exit $failed
}

# 1. Dependencies; then the deliverables (tools/build-all.sh) and, beside them, the
# sanitizer build (native, with line numbers in its reports).
t=$(date +%s)
if [ "${QEL_SKIP_DEPS:-0}" != 1 ] && ! tools/install-deps.sh; then
  record deps FAILED $(($(date +%s) - t))
  summary
fi
t=$(date +%s)
(
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_SANITIZE=ON \
    -DCMAKE_C_FLAGS=-g -DCMAKE_CXX_FLAGS=-g &&
    cmake --build build-asan --parallel "$jobs"
) >"$logs/build-asan.log" 2>&1 &
asan_build=$!
QEL_SKIP_DEPS=1 tools/build-all.sh 2>&1 | tee "$logs/build.log"
build_status=${PIPESTATUS[0]}
record build "$([ "$build_status" = 0 ] && echo passed || echo FAILED)" $(($(date +%s) - t))
if wait $asan_build; then
  record asan-build passed $(($(date +%s) - t))
else
  echo "test-all: the sanitizer build FAILED; end of its log:"
  tail -n 40 "$logs/build-asan.log"
  record asan-build FAILED $(($(date +%s) - t))
fi
[ "$build_status" = 0 ] || summary

# 2. The test runs, side by side.
ctest_jobs=$(((cpus + 1) / 2))
declare -A pids
run() { # run <step> <command...>: in the background, leaving "<status> <seconds>" in <step>.status
  local step=$1
  shift
  (
    begin=$(date +%s)
    "$@" >"$logs/$step.log" 2>&1
    status=$?
    echo "$status $(($(date +%s) - begin))" >"$logs/$step.status"
    exit $status
  ) &
  pids[$step]=$!
}
suite() { # suite <build dir>
  ctest --test-dir "$1" --parallel "$ctest_jobs" --output-on-failure --timeout 1200
}
# The core tests (internal objects made and used from many threads at once) under
# ThreadSanitizer; any race fails them.
tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_TSAN=ON \
    -DCMAKE_C_FLAGS=-g -DCMAKE_CXX_FLAGS=-g >/dev/null &&
    cmake --build build-tsan --parallel "$jobs" --target core_tests >/dev/null &&
    ctest --test-dir build-tsan --tests-regex '^core_tests$' --output-on-failure --timeout 1200
}

steps=(native win64 win32)
run native suite build-native-ci
run win64 suite build-win64
run win32 suite build-win32
if [ "${result[asan-build]}" = passed ]; then
  steps+=(asan)
  run asan suite build-asan
fi
steps+=(tsan)
run tsan tsan
steps+=(octave)
run octave tests/matlab/run_octave_tests.sh build-octave
if [ -f tests/fuzz/run_gas_spec_fuzz.sh ]; then
  steps+=(fuzz)
  run fuzz bash tests/fuzz/run_gas_spec_fuzz.sh 60
fi

for step in "${steps[@]}"; do
  wait "${pids[$step]}"
  read -r status took <"$logs/$step.status" || { status=1; took=0; }
  echo
  echo "-------------------- $step --------------------"
  cat "$logs/$step.log"
  record "$step" "$([ "$status" = 0 ] && echo passed || echo FAILED)" "$took"
done

# 3. Both Windows widths give the same numbers: the results of every property function
# over a fixed grid, bit for bit.
widths() {
  local w
  for w in win64 win32; do
    tools/wine-run.sh $w build-$w/bin/qel_export_values.exe "Z:$logs/values-$w.txt" || return 1
  done
  if cmp -s "$logs/values-win64.txt" "$logs/values-win32.txt"; then
    echo "the same $(grep -vc '^#' "$logs/values-win64.txt") results from both widths"
  else
    echo "win64 (<) and win32 (>) differ in $(diff "$logs/values-win64.txt" "$logs/values-win32.txt" | grep -c '^<') results; the first:"
    diff "$logs/values-win64.txt" "$logs/values-win32.txt" | head -n 40
    return 1
  fi
}
if [ -x build-win64/bin/qel_export_values.exe ] && [ -x build-win32/bin/qel_export_values.exe ]; then
  begin=$(date +%s)
  echo
  echo "-------------------- widths --------------------"
  widths 2>&1 | tee "$logs/widths.log"
  record widths "$([ "${PIPESTATUS[0]}" = 0 ] && echo passed || echo FAILED)" $(($(date +%s) - begin))
fi

# 4. A host in another floating-point environment gets the same results and errors over the
# same grid, natively and from both Windows widths: the x87 unit at a 24-bit mantissa and
# both units rounding upward, flush-to-zero and denormals-are-zero on. Only the flags differ
# (such a host gets its own back), so they are left out of the comparison.
host_environment() {
  local w exe status=0
  for w in native win64 win32; do
    case $w in
      native) exe=build-native-ci/tests/qel_export_values ;;
      *) exe=build-$w/bin/qel_export_values.exe ;;
    esac
    [ -x "$exe" ] || continue
    if [ $w = native ]; then
      "$exe" "$logs/values-$w.txt" >/dev/null && "$exe" "$logs/values-$w-host.txt" 087f dfc0 >/dev/null || return 1
    else
      tools/wine-run.sh $w "$exe" "Z:$logs/values-$w-host.txt" 087f dfc0 >/dev/null || return 1
    fi
    if diff <(sed 's/ f[0-9a-f]*\r\?$//' "$logs/values-$w.txt") <(sed 's/ f[0-9a-f]*\r\?$//' "$logs/values-$w-host.txt") \
      >"$logs/values-$w-host.diff"; then
      echo "$w: the same $(grep -vc '^#' "$logs/values-$w.txt") results and errors in the host's environment"
    else
      echo "$w: default (<) and host environment (>) differ in $(grep -c '^<' "$logs/values-$w-host.diff") results; the first:"
      head -n 20 "$logs/values-$w-host.diff"
      status=1
    fi
  done
  return $status
}
begin=$(date +%s)
echo
echo "-------------------- host-fpenv --------------------"
host_environment 2>&1 | tee "$logs/host-fpenv.log"
record host-fpenv "$([ "${PIPESTATUS[0]}" = 0 ] && echo passed || echo FAILED)" $(($(date +%s) - begin))

# 5. The deliverables as their users link them.
begin=$(date +%s)
echo
echo "-------------------- dist --------------------"
tests/dist/run_dist_consumers.sh 2>&1 | tee "$logs/dist.log"
record dist "$([ "${PIPESTATUS[0]}" = 0 ] && echo passed || echo FAILED)" $(($(date +%s) - begin))

summary
