#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# brindle.exe is a GUI program and brindle.com its console twin. A command given to either prints
# into redirected output and ends with the command's exit code, the twin passing its arguments
# through untouched (text outside every code page included); the twin without brindle.exe beside
# it says so.
#   console-twin.sh BRINDLE_EXE BRINDLE_COM OBJDUMP TAG_FILE
set -euo pipefail
exe=$1 com=$2 objdump=$3 tags=$4

fail() {
    echo "FAIL $*" >&2
    exit 1
}

subsystem() { "$objdump" -p "$1" | sed -n 's/^Subsystem\s*[0-9a-f]*\s*//p'; }
[[ $(subsystem "$exe") == "(Windows GUI)" ]] || fail "brindle.exe is not a GUI program: $(subsystem "$exe")"
[[ $(subsystem "$com") == "(Windows CUI)" ]] || fail "brindle.com is not a console program: $(subsystem "$com")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$com" "$work/"
{ cat "$tags"; printf 'Grüße Ελλάδα 東京\nGrüße-Straße\n'; } >"$work/tags.txt"
cd "$work"

# run PROGRAM NAME ARGS...: the rows, the messages and the exit code, each in a file of its own.
run() {
    local program=$1 name=$2 status=0
    shift 2
    wine "$program" "$@" >"$name.out" 2>"$name.err" || status=$?
    echo "$status" >"$name.status"
}

check() {
    local name=$1 expected_status=$2
    shift 2
    run brindle.exe "exe-$name" "$@"
    run brindle.com "com-$name" "$@"
    for program in exe com; do
        [[ $(<"$program-$name.status") == "$expected_status" ]] ||
            fail "$name: brindle.$program ended with $(<"$program-$name.status"), not $expected_status: $(head -c 300 "$program-$name.err")"
    done
    cmp -s "exe-$name.out" "com-$name.out" || fail "$name: brindle.com printed other rows than brindle.exe"
    cmp -s "exe-$name.err" "com-$name.err" || fail "$name: brindle.com printed other messages than brindle.exe"
    echo "ok $name (exit $expected_status, $(wc -l <"exe-$name.out") lines)"
}

check "version" 0 --version
grep -qx "brindle [0-9.]*" exe-version.out || fail "version: brindle.exe printed $(head -c 200 exe-version.out)"
check "search" 0 search --report report.txt --tags-file tags.txt robotics garden
check "search outside every code page" 0 search --report report.txt --tags-file tags.txt "Grüße 東京" Ελλάδα
grep -q "Grüße Ελλάδα 東京" exe-search\ outside\ every\ code\ page.out ||
    fail "search outside every code page: the tag did not come back whole"
check "unknown option" 2 search --no-such-option
check "missing tag file" 1 search --tags-file no-such-file.txt robotics

# Ctrl+C in the console reaches only the twin (brindle.exe has no console); it ends the command it
# started, which here waits for a password that never comes, as Ctrl+C ends a console program
# (STATUS_CONTROL_C_EXIT, whose low byte Wine gives as the exit status).
mkfifo password
sleep 120 >password &
writer=$!
(exec wine brindle.com search --user someone --password-stdin robotics <password >waiting.out 2>waiting.err) &
twin=$!
for _ in $(seq 120); do
    pgrep -f 'brindle\.exe search --user someone' >/dev/null && break
    sleep 0.5
done
sleep 1 # the twin passes console events on from before it lets brindle.exe run
kill -INT "$twin"
status=0
wait "$twin" || status=$?
kill "$writer" 2>/dev/null || true
((status == 0xC000013A % 256)) || fail "Ctrl+C: brindle.com ended with $status: $(head -c 300 waiting.err)"
! pgrep -f 'brindle\.exe search --user someone' >/dev/null || fail "Ctrl+C: brindle.exe outlived its twin"
echo "ok Ctrl+C ends the command the twin started"

rm brindle.exe
run brindle.com alone --version
[[ $(<alone.status) == 1 ]] || fail "twin alone: ended with $(<alone.status), not 1"
grep -q "^brindle: cannot start .*brindle.exe: " alone.err || fail "twin alone: said $(head -c 300 alone.err)"
echo "ok twin without brindle.exe: $(head -1 alone.err)"
