#!/usr/bin/env bash
# Builds the libFuzzer target of the gas specification parser with clang (address and
# undefined-behaviour sanitizers) and runs it for the given number of seconds on a copy of
# the seed corpus. Exits non-zero on any finding; the work folder is then kept and its
# path printed.
set -euo pipefail

seconds="${1:-60}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/qel_gas_spec_fuzz.XXXXXX")"

clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/core" -I"$root/include" \
  "$here/gas_spec_fuzzer.cpp" "$root"/core/gas/*.cpp \
  -o "$work/gas_spec_fuzzer"

mkdir -p "$work/corpus"
cp "$here"/gas_spec_corpus/* "$work/corpus/"

status=0
(cd "$work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ./gas_spec_fuzzer -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/" corpus) > "$work/fuzz.log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/fuzz.log" >&2
  echo "gas specification fuzzing found a problem (exit $status); see $work" >&2
  exit 1
fi
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$work/fuzz.log" || true
rm -rf "$work"
echo "gas specification fuzzing: no findings in ${seconds} s"
