#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window on a virtual display under a real window manager, timed as a user meets it:
#  - start-up: from exec to the window mapped on the display (the median of RUNS starts);
#  - a whole SEARCH of the local notes client's account holding TAGS tags (default 100,000),
#    from the click to the list filled and the cloud loaded, with its phases as the window logs
#    them (category "brindle.search").
# Prints the processor's model name and vector flags with the figures.
# Usage: bench/window/window-search.sh BUILD_DIR [TAGS] [RUNS]   (a release build: `make release`)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: window-search.sh BUILD_DIR [TAGS] [RUNS]}" && pwd)
tags=${2:-100000}
runs=${3:-9}

if [[ -z "${BRINDLE_SEARCH_DISPLAY:-}" ]]; then
    exec env BRINDLE_SEARCH_DISPLAY=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build" "$tags" "$runs"
fi

work=$(mktemp -d)
trap 'kill ${window:-} ${wm:-} 2>/dev/null; wait 2>/dev/null; [[ -n "${BRINDLE_KEEP:-}" ]] || rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CONFIG_DIRS="$work/none"
notes="$build/src/localclient/program/brindle-notes"
brindle="$build/src/app/brindle"

# shellcheck source=bench-account.sh
source "$here/bench/window/bench-account.sh"

openbox >/dev/null 2>&1 &
wm=$!
sleep 1

echo "window-search: $("$here/bench/processor.sh")"

# Start-up: xdotool waits for the window to be mapped.
for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$brindle" >/dev/null 2>&1 &
    window=$!
    until xdotool search --onlyvisible --name '^Brindle - ' >/dev/null 2>&1; do sleep 0.002; done
    echo $((($(date +%s%N) - start) / 1000000))
    kill "$window"
    wait "$window" 2>/dev/null || true
done | sort -n | awk '{ a[NR] = $1 } END { printf "  start-up to the window mapped: median %d ms (min %d, max %d, %d starts)\n", a[int((NR + 1) / 2)], a[1], a[NR], NR }'

# The search, as a user runs it. The login and the term are stored as a search from the command
# line stores them, which the window shows in its edits; the same search's time without the
# window comes with it.
headless_start=$(date +%s%N)
printf 'bench\n' | "$brindle" search --user bench --password-stdin robotics >/dev/null
headless_ms=$((($(date +%s%N) - headless_start) / 1000000))
QT_LOGGING_RULES="brindle.search.debug=true" "$brindle" >/dev/null 2>"$work/phases" &
window=$!
id=$(xdotool search --sync --onlyvisible --name '^Brindle - ' | head -1)
sleep 1
xdotool mousemove --window "$id" 728 40 click 1 # SEARCH
for _ in $(seq 600); do
    grep -q 'search ended' "$work/phases" && break
    sleep 0.1
done
echo "  a whole SEARCH of $stored tags (\"robotics\"), ms since the click:"
sed -n 's/^brindle\.search: */    /p' "$work/phases"
echo "  the same search from the command line (brindle search, whole process): $headless_ms ms"
