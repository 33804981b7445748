#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A search of a notes account, end to end: the Windows program under Wine logs in to the COM test
# notes server (registered in the prefix, found through the machine's App Paths), the Linux
# program to the local notes client holding the same tags, and both print the same rows and
# write the same score report, byte for byte. A wrong password ends both alike.
#   account-search-matches-linux.sh WINDOWS_BRINDLE_EXE LINUX_BRINDLE LINUX_BRINDLE_NOTES SERVER_DLL STAND_IN_TOOL
set -euo pipefail
trap 'echo "account-search-matches-linux: line $LINENO failed: $BASH_COMMAND" >&2' ERR
windows_program=$(realpath "$1") linux_program=$(realpath "$2") linux_notes=$(realpath "$3")
server=$(realpath "$4") tool=$(realpath "$5")

for program in "$linux_program" "$linux_notes"; do
    if [[ ! -x $program ]]; then
        echo "The Linux program $program is not built (make test builds it)." >&2
        exit 1
    fi
done

# The test server's account (comserver/TestAccount.h). Its tag list names "Reise" twice; the
# local client keeps one tag per name, so the searches below leave "Reise" out.
user='zoë.tester' password='pässwört 🔑'
tags=(Reise Café 日本語 Ελλάδα '🐢 turtle')

work=$(mktemp -d)
app_paths='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths'
cleanup() {
    wine reg delete "$app_paths\\ENScript.exe" /f >/dev/null 2>&1 || true
    wine reg delete "$app_paths\\Evernote.exe" /f >/dev/null 2>&1 || true
    wine regsvr32 /s /u "$(winepath -w "$server")" || true
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CONFIG_DIRS=$work/config-dirs
# Wine hands the Windows program its arguments converted from the locale's encoding.
export LC_ALL=C.UTF-8

# The Windows side: the server registered, both programs' App Paths naming the stand-in tool.
wine regsvr32 /s "$(winepath -w "$server")"
for name in ENScript.exe Evernote.exe; do
    wine reg add "$app_paths\\$name" /ve /d "$(winepath -w "$tool")" /f >"$work/reg.out" || {
        cat "$work/reg.out" >&2
        exit 1
    }
done

# The Linux side: the local client registered, the account made, one note carrying the tags.
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<en-export>\n<note><title>Tags</title>\n'
    printf '<content><![CDATA[<?xml version="1.0" encoding="UTF-8"?><en-note>x</en-note>]]></content>\n'
    printf '<tag>%s</tag>\n' "${tags[@]}"
    printf '</note>\n</en-export>\n'
} >tags.enex
"$linux_notes" register >/dev/null
printf '%s\n' "$password" | "$linux_notes" add-account "$user" --password-stdin >/dev/null
"$linux_notes" import "$user" tags.enex >/dev/null

# Runs both programs with PASSWORD on standard input and the terms; their rows, messages, exit
# codes and reports must match.
compare() {
    local name=$1 given=$2
    shift 2
    local linux_status=0 windows_status=0
    printf '%s\n' "$given" | "$linux_program" search --user "$user" --password-stdin --report linux-report.txt "$@" \
        >linux-rows.txt 2>linux-errors.txt || linux_status=$?
    # The Linux program finds no secret store here and says its login is stored weakly; the
    # Windows program's DPAPI always takes the login.
    sed -i '/^brindle: The login is stored only weakly /d' linux-errors.txt
    printf '%s\n' "$given" | wine "$windows_program" search --user "$user" --password-stdin \
        --report windows-report.txt "$@" >windows-rows.txt 2>windows-errors.txt || windows_status=$?
    local file failed=0
    for file in rows errors report; do
        [[ -e linux-$file.txt || -e windows-$file.txt ]] || continue
        if ! cmp -s "linux-$file.txt" "windows-$file.txt"; then
            echo "FAIL $name: the Windows program's $file differ from the Linux program's" >&2
            diff "linux-$file.txt" "windows-$file.txt" | head -5 >&2 || true
            failed=1
        fi
    done
    if ((linux_status != windows_status)); then
        echo "FAIL $name: exit code $windows_status on Windows, $linux_status on Linux" >&2
        failed=1
    fi
    ((failed == 0)) || exit 1
    rm -f linux-report.txt windows-report.txt
    echo "ok $name ($(wc -l <linux-rows.txt) rows, exit code $linux_status)"
}

# A search that finds rows, so that a login refused on both sides cannot pass for a match.
expect_rows() {
    [[ -s linux-rows.txt ]] || { echo "FAIL $1: no rows" >&2; exit 1; }
}

compare "one term" "$password" cafe
expect_rows "one term"
compare "non-ASCII terms" "$password" 日本語 ελλαδα "turtle 🐢"
expect_rows "non-ASCII terms"
compare "no tag scores" "$password" xylophone
compare "wrong password" "wrong $password" cafe
grep -qx 'brindle: Invalid password' windows-errors.txt || { echo "FAIL wrong password: $(cat windows-errors.txt)" >&2; exit 1; }
