#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window's processor use in each state of the cloud, on a virtual display under a real
# window manager: the demo search is run, then for SECONDS each (default 60) the sphere turns
# under the pointer, rests with the pointer away, is frozen by a click, is hidden behind the
# "List" tab, and the window is minimised. Prints the share of one core used in each state,
# read from the process's own CPU times, with the processor's model name and vector flags.
# Usage: bench/window/window-cpu.sh BUILD_DIR [SECONDS]   (a release build: `make release`)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: window-cpu.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-60}

if [[ -z "${BRINDLE_CPU_DISPLAY:-}" ]]; then
    exec env BRINDLE_CPU_DISPLAY=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build" "$seconds"
fi

work=$(mktemp -d)
trap 'kill ${window:-} ${wm:-} 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CONFIG_DIRS="$work/none"
DEMO_PASSWORD=demo "$here/scripts/prepare-demo" "$build" >/dev/null
printf 'demo\n' | "$build/src/app/brindle" search --user demo --password-stdin --delimiter - \
    robotics garden Proj-budget >/dev/null

openbox >/dev/null 2>&1 &
wm=$!
QT_LOGGING_RULES="brindle.search.debug=true" "$build/src/app/brindle" 2>"$work/phases" &
window=$!
for _ in $(seq 300); do
    id=$(xdotool search --name '^Brindle - ' 2>/dev/null | head -1) && [[ -n "$id" ]] && break
    sleep 0.2
done
[[ -n "${id:-}" ]] || { echo "window-cpu: the window did not open" >&2; cat "$work/phases" >&2; exit 1; }
sleep 1

click() { xdotool mousemove --window "$id" "$1" "$2" click 1; }
point() { xdotool mousemove --window "$id" "$1" "$2"; }
ticks() { awk '{ print $14 + $15 }' "/proc/$window/stat"; }
hz=$(getconf CLK_TCK)
measure() {
    sleep 2 # let the state settle
    local before after
    before=$(ticks)
    sleep "$seconds"
    after=$(ticks)
    awk -v name="$1" -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
        'BEGIN { printf "  %-34s %6.2f %% of a core\n", name, 100 * t / hz / s }'
}

echo "window-cpu: $("$here/bench/processor.sh")"
echo "  over $seconds s per state, the demo search shown:"
# SEARCH, clicked again should the first click come before the window manager has placed the
# window; the states are measured once the window logs the search's end.
for _ in 1 2 3; do
    click 728 40
    for _ in $(seq 100); do
        grep -q 'search ended' "$work/phases" && break 2
        sleep 0.1
    done
done
grep -q 'search ended' "$work/phases" || { echo "window-cpu: the search did not end" >&2; exit 1; }
click 26 156 # the "Cloud" tab
point 550 440
point 560 450 # over the sphere, right of its centre
measure "cloud turning under the pointer"
point 5 5 # off the sphere: it stops
measure "cloud at rest, pointer away"
click 560 450 # freezes it
point 5 5
measure "cloud frozen"
click 560 450 # thaws it
point 5 5
click 74 156 # the "List" tab
measure "list shown (cloud hidden)"
click 26 156
point 560 450
xdotool windowminimize "$id"
measure "minimised while turning"
