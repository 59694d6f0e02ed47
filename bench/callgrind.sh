#!/usr/bin/env bash
# Instructions per call of every benchmark case, counted by callgrind (stable on a shared
# machine, unlike time). Usage: bench/callgrind.sh [build-dir]
set -euo pipefail
build=${1:-build}
exe="$build/bench/qel_instructions"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$exe" > "$out/points.txt"
valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" --toggle-collect='qel::bench::Case*' "$exe" > /dev/null 2> "$out/valgrind.log"
callgrind_annotate --inclusive=yes --threshold=100 "$out/cg.out" > "$out/annotated.txt"
printf '%-28s %10s %12s\n' case points instr/call
while read -r name points; do
  total=$(grep -E "qel::bench::${name}\(\)" "$out/annotated.txt" | head -1 | awk '{gsub(",", "", $1); print $1}' || true)
  awk -v n="$name" -v p="$points" -v t="${total:-0}" 'BEGIN { printf "%-28s %10d %12.0f\n", n, p, t / p }'
done < "$out/points.txt"
