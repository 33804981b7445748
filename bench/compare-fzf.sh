#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process comparison of `brindle search --tags-file` with fzf's filter mode.
# Generates 100,000 realistic tag names, then times, alternating in one run, Brindle
# scoring three terms (report written) against fzf filtering the same file once per term.
# Prints both medians and their ratio, then Brindle's peak memory for 1,000,000 tags.
# Other search terms (up to three) may follow the rounds. BRINDLE_SIMD=128|256|512 in the
# environment makes Brindle use that vector width (see README).
# Usage: bench/compare-fzf.sh PATH/TO/brindle [ROUNDS [TERM...]]
set -euo pipefail

brindle=${1:?usage: compare-fzf.sh PATH/TO/brindle [ROUNDS [TERM...]]}
rounds=${2:-21}
terms=(robotics "garden tools" budget)
if (($# > 2)); then terms=("${@:3}"); fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v fzf >/dev/null || { echo "compare-fzf: fzf is not installed (scripts/install-deps)" >&2; exit 1; }
"$here/../scripts/generate-tags" 100000 > "$work/tags.txt"
"$here/../scripts/generate-tags" 1000000 > "$work/tags-1m.txt"

# Microseconds from bash itself, read without a subshell: starting date(1), or forking for
# $(...), at every reading would add a process start to every measured span.

run_brindle() {
    "$brindle" search --tags-file "$work/tags.txt" --report "$work/SoftTags.txt" "${terms[@]}" > /dev/null
}
run_fzf() {
    for t in "${terms[@]}"; do fzf --filter "$t" < "$work/tags.txt" > /dev/null || true; done
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run_brindle; run_fzf # warm the page cache and both binaries
: > "$work/b.us"; : > "$work/f.us"
for ((i = 0; i < rounds; i++)); do
    t0=${EPOCHREALTIME/./}
    run_brindle
    t1=${EPOCHREALTIME/./}
    run_fzf
    t2=${EPOCHREALTIME/./}
    echo $((t1 - t0)) >> "$work/b.us"
    echo $((t2 - t1)) >> "$work/f.us"
done

b=$(median < "$work/b.us")
f=$(median < "$work/f.us")
rows=$("$brindle" search --tags-file "$work/tags.txt" --report "$work/SoftTags.txt" "${terms[@]}" | wc -l)
processor=$("$(dirname "$0")/processor.sh")
names=$(printf '"%s" ' "${terms[@]}")
awk -v b="$b" -v f="$f" -v r="$rounds" -v rows="$rows" -v processor="$processor" \
    -v nterms="${#terms[@]}" -v names="${names% }" -v simd="${BRINDLE_SIMD:-widest}" 'BEGIN {
    printf "%s, vectors: %s\n", processor, simd
    printf "100,000 tags x %d terms (%s), %d rounds, %d ranked rows\n", nterms, names, r, rows
    printf "  brindle search  median %8.1f ms\n", b / 1e3
    printf "  fzf --filter x%d median %8.1f ms\n", nterms, f / 1e3
    printf "  ratio brindle/fzf      %8.3f (target <= 0.25)\n", b / f
}'

peak_kb=$(/usr/bin/time -f %M "$brindle" search --tags-file "$work/tags-1m.txt" --report "$work/SoftTags.txt" \
    "${terms[@]}" 2>&1 > /dev/null | tail -n 1)
awk -v kb="$peak_kb" 'BEGIN { printf "1,000,000 tags x 3 terms: peak memory %.1f MB (target < 400 MB)\n", kb / 1024 }'
