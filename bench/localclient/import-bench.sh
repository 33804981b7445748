#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures a whole ENEX import: generates a file of each size asked for (megabytes, default
# 200) in a temporary folder, imports it into a fresh store with import_enex_driver under
# /usr/bin/time, and prints the speed and the peak memory (maximum resident set size).
#
#   bench/localclient/import-bench.sh BUILD_DIR [MEGABYTES...]
#
# BUILD_DIR is a Release build with -DBRINDLE_BENCHMARKS=ON.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [MEGABYTES...]" >&2
    exit 2
fi
build=$1
shift
[ $# -gt 0 ] || set -- 200

generator=$build/bench/localclient/make_enex
driver=$build/bench/localclient/import_enex_driver
for program in "$generator" "$driver" /usr/bin/time; do
    [ -x "$program" ] || { echo "missing $program (build the benchmarks first)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/brindle-import-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

for megabytes in "$@"; do
    "$generator" "$work/Bench.enex" "$megabytes"
    rm -f "$work/notes.sqlite"*
    "$driver" "$work/notes.sqlite"
    /usr/bin/time -v "$driver" "$work/notes.sqlite" "$work/Bench.enex" >"$work/out.txt" 2>"$work/time.txt" || {
        cat "$work/out.txt" "$work/time.txt" >&2
        exit 1
    }
    rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time.txt")
    echo "== ${megabytes} MB file"
    cat "$work/out.txt"
    echo "peak memory (max RSS): $((rss / 1024)) MB ($rss kB)"
    rm -f "$work/Bench.enex" "$work/notes.sqlite"*
done
