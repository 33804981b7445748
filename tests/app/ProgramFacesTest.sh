#!/usr/bin/env bash
# The program's two faces, run for real: a headless command loads no Qt library, the window
# opens under the offscreen platform, fills the user's help folder with the shipped documents
# and runs until it is stopped, and without any display the program says so and exits 2.
set -u
brindle=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$XDG_CONFIG_HOME/CorvanexInc/brindle/help"

libs=$(LD_DEBUG=libs "$brindle" --version 2>&1 >/dev/null) || fail "brindle --version failed"
grep -q 'libQt6' <<<"$libs" && fail "brindle --version loaded Qt: $(grep -m1 libQt6 <<<"$libs")"

QT_QPA_PLATFORM=offscreen timeout 3 "$brindle" >/dev/null 2>/tmp/brindle-window-$$.err
status=$?
[[ $status == 124 ]] || fail "the window did not keep running (exit $status): $(cat /tmp/brindle-window-$$.err)"
rm -f /tmp/brindle-window-$$.err
help="$XDG_CONFIG_HOME/CorvanexInc/brindle/help"
for document in frmMainSorrel-frameHelpInstructionsLite_cloud.rtf frmMainSorrel-frameHelpInstructionsLite_list.rtf \
    global-substitution-tech-support-forum.rtf; do
    [[ -s "$help/$document" ]] || fail "the window did not seed $help/$document"
done

message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$brindle" 2>&1 >/dev/null)
status=$?
[[ $status == 2 ]] || fail "without a display the exit code is $status, not 2"
grep -q 'brindle search' <<<"$message" || fail "without a display the message does not suggest brindle search: $message"
echo "ok"
