#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program's search of a tag file under Wine prints the same rows and writes the same
# score report, byte for byte, as the Linux program's for the same tags and terms.
#   search-matches-linux.sh WINDOWS_BRINDLE_EXE LINUX_BRINDLE TAG_FILE
set -euo pipefail
windows_program=$1 linux_program=$2 tags=$3

if [[ ! -x $linux_program ]]; then
    echo "The Linux program $linux_program is not built (make test builds it)." >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$tags" "$work/tags.txt"
# CRLF line ends, as a Windows editor writes them, read alike by both programs.
sed 's/$/\r/' "$tags" >"$work/tags-crlf.txt"
cd "$work"

compare() {
    local name=$1
    shift
    XDG_CONFIG_HOME=$work/config "$linux_program" search --report linux-report.txt "$@" >linux-rows.txt
    wine "$windows_program" search --report windows-report.txt "$@" >windows-rows.txt
    if ! cmp -s linux-rows.txt windows-rows.txt || ! cmp -s linux-report.txt windows-report.txt; then
        echo "FAIL $name: the Windows program's rows or report differ from the Linux program's" >&2
        diff linux-rows.txt windows-rows.txt | head -5 >&2 || true
        diff linux-report.txt windows-report.txt | head -5 >&2 || true
        exit 1
    fi
    [[ -s linux-report.txt ]] || { echo "FAIL $name: no report written" >&2; exit 1; }
    echo "ok $name ($(wc -l <linux-rows.txt) rows)"
}

compare "one term" --tags-file tags.txt robotics
compare "three terms" --tags-file tags.txt "garden tools" budget Robotics
compare "nested tags" --tags-file tags.txt --delimiter - Proj-budget
compare "CRLF tag file" --tags-file tags-crlf.txt travel
