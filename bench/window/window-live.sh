#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window on a virtual display under a real window manager, as a user types into it,
# with an account of TAGS tags (default 100,000) in the local notes client:
#  - while a whole SEARCH runs: the time from each key typed into an edit to that edit's
#    repaint, and the window's longest event-loop stall;
#  - after it, live results: ROUNDS terms typed into Tag 1, each timed from the ranking's start
#    (once the typing pauses) to the list and the cloud refilled, and from the last keystroke,
#    with the longest event-loop stall meanwhile; side by side in the same rounds, fzf's filter
#    of the same names for the same term (one whole `fzf --filter` process).
# The window logs its times on the category "brindle.search". Prints the processor's model name
# and vector flags with the figures.
# Usage: bench/window/window-live.sh BUILD_DIR [TAGS] [ROUNDS]   (a release build: `make release`)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: window-live.sh BUILD_DIR [TAGS] [ROUNDS]}" && pwd)
tags=${2:-100000}
rounds=${3:-11}

if [[ -z "${BRINDLE_LIVE_DISPLAY:-}" ]]; then
    exec env BRINDLE_LIVE_DISPLAY=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build" "$tags" "$rounds"
fi

work=$(mktemp -d)
trap 'kill ${window:-} ${wm:-} 2>/dev/null; wait 2>/dev/null; [[ -n "${BRINDLE_KEEP:-}" ]] || rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CONFIG_DIRS="$work/none"
notes="$build/src/localclient/program/brindle-notes"
brindle="$build/src/app/brindle"
command -v fzf >/dev/null || { echo "window-live: fzf is not installed (scripts/install-deps)" >&2; exit 1; }

# shellcheck source=bench-account.sh
source "$here/bench/window/bench-account.sh"
# The login and the term stored as a search from the command line stores them.
printf 'bench\n' | "$brindle" search --user bench --password-stdin robotics >/dev/null

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
QT_LOGGING_RULES="brindle.search.debug=true" "$brindle" >/dev/null 2>"$work/log" &
window=$!
id=$(xdotool search --sync --onlyvisible --name '^Brindle - ' | head -1)
sleep 1

# Places in the window: the SEARCH button and the Tag 1 and Tag 2 edits.
search_button=(728 40)
tag1=(530 38)
tag2=(530 62)

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -n | tail -n 1; }
lines() { grep -c "$1" "$work/log" || true; }

echo "window-live: $("$here/bench/processor.sh")"
echo "  account of $stored tags"

# A SEARCH, with keys typed into Tag 2 while it runs (they wait for its end to be ranked).
xdotool mousemove --window "$id" "${tag2[@]}" click 1
keys_before=$(lines 'key to repaint')
xdotool mousemove --window "$id" "${search_button[@]}" click 1
xdotool mousemove --window "$id" "${tag2[@]}" click 1
for _ in $(seq 40); do
    grep -q 'search ended' "$work/log" && break
    xdotool type --delay 25 "x"
done
for _ in $(seq 600); do
    grep -q 'search ended' "$work/log" && break
    sleep 0.1
done
sed -n 's/^brindle\.search: *\(.*search ended.*\)/  SEARCH: \1/p' "$work/log" | tail -n 1
grep 'key to repaint' "$work/log" | tail -n +$((keys_before + 1)) | sed 's/.*repaint: \([0-9.]*\) ms/\1/' >"$work/keys"
echo "  keys typed during the SEARCH: $(wc -l <"$work/keys"), key to repaint median $(median <"$work/keys") ms, max $(maximum <"$work/keys") ms"
xdotool mousemove --window "$id" "${tag2[@]}" click 1 key ctrl+a BackSpace
sleep 1

terms=("garden tools" budget "robotics club" travel "kitchen" "project plan")
: >"$work/live"
: >"$work/fzf"
for ((i = 0; i < rounds; i++)); do
    term=${terms[i % ${#terms[@]}]}
    shown=$(lines 'live results shown')
    xdotool mousemove --window "$id" "${tag1[@]}" click 1 key ctrl+a
    xdotool type --delay 30 "$term"
    # The last ranking of the term: a pause in xdotool's typing may have ranked a part of it.
    for _ in $(seq 500); do
        (($(lines 'live results shown') > shown)) && break
        sleep 0.02
    done
    for _ in $(seq 50); do
        shown=$(lines 'live results shown')
        sleep 1
        (($(lines 'live results shown') == shown)) && break
    done
    grep 'live results shown' "$work/log" | tail -n 1 >>"$work/live"
    t0=${EPOCHREALTIME/./}
    fzf --filter "$term" <"$work/names" >/dev/null || true
    t1=${EPOCHREALTIME/./}
    echo $(((t1 - t0) / 1000)) >>"$work/fzf"
done
field() { sed -n "s/.* \([0-9.]*\) ms $1.*/\1/p" "$work/live"; }
echo "  live results, $rounds terms typed into Tag 1 (the ranking starts once the typing pauses for 150 ms):"
echo "    ranking start to list and cloud refilled: median $(field 'after the ranking began' | median) ms, max $(field 'after the ranking began' | maximum) ms"
echo "    last keystroke to list and cloud refilled: median $(field 'after the last keystroke' | median) ms"
stalls=$(sed -n 's/.*longest event-loop stall \([0-9.]*\) ms.*/\1/p' "$work/live")
echo "    longest event-loop stall while ranking: median $(median <<<"$stalls") ms, max $(maximum <<<"$stalls") ms"
echo "    fzf --filter of the same names, whole process: median $(median <"$work/fzf") ms"
