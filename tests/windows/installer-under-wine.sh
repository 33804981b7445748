#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer under Wine, in a fresh prefix of its own. A silent install for the user
# alone puts the package's files, the Start-menu entry and the Apps entry in place, and the
# installed brindle.exe runs; installing again over an installation that had the console twin
# leaves no brindle.com behind; a silent uninstall, started by the command Apps and features
# runs, removes every file, the folder, the shortcut and the Apps entry, and leaves the user's
# settings and score report alone.
#   installer-under-wine.sh PACKAGE_SCRIPT BRINDLE_EXE BRINDLE_COM VERSION
# BRINDLE_EXE stands in for both programs the package holds; BRINDLE_COM is the console twin.
set -euo pipefail
package=$1 program=$2 console=$3 version=$4
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No Mono or Gecko to install, and no menu entries on the Linux desktop for the Start-menu entry.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$package" --version "$version" --exe32 "$program" --exe64 "$program" --console "$console" \
    --any-bitness --setup "$work/brindle-setup-with-console.exe" >/dev/null
"$package" --version "$version" --exe32 "$program" --exe64 "$program" \
    --any-bitness --setup "$work/brindle-setup.exe" >/dev/null

wineboot -i </dev/null >/dev/null 2>&1
wineserver -w

# A folder of the prefix's user, as Windows names it (an environment variable), on this side.
user_folder() {
    winepath -u "$(wine cmd /c echo "%$1%" </dev/null | tr -d '\r')"
}
appdata=$(user_folder APPDATA)
installed=$(user_folder LOCALAPPDATA)/Programs/Brindle
shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/Brindle.lnk"
settings=$appdata/CorvanexInc/brindle
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindle'

# The user's own files, which no installing or uninstalling touches.
mkdir -p "$settings/scores"
printf '[MISC]\r\nloginUserName=planted\r\n' >"$settings/brindle.ini"
printf '100\tplanted\r\n' >"$settings/scores/SoftTags.txt"
cp "$settings/brindle.ini" "$settings/scores/SoftTags.txt" "$work/"
check_settings_kept() {
    if ! cmp -s "$work/brindle.ini" "$settings/brindle.ini" || ! cmp -s "$work/SoftTags.txt" "$settings/scores/SoftTags.txt"; then
        fail "$1 changed or removed the user's settings or score report in $settings"
    fi
}

install() {
    wine "$work/$1" /S </dev/null || fail "$1 /S exited with $?"
    [[ -d $installed ]] || fail "$1 /S installed nothing into $installed"
}

# The installed files, exactly: what the zip holds (the help documents and the tutorial as
# shipped) and the uninstaller.
check_files() {
    local with_console=$1 expected
    expected=$(
        printf '%s\n' brindle.exe brindle64.exe brindle.ico LICENSE.txt README.txt uninstall.exe
        [[ -z $with_console ]] || echo brindle.com
        cd "$source_dir/data" && find help -name '*.rtf' && find tutorial -type f ! -name .gitkeep
    )
    diff <(LC_ALL=C sort <<<"$expected") <(cd "$installed" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >&2 ||
        fail "the installed files in $installed are not the package's (<: missing, >: extra)"
}

reg_value() {
    wine reg query "$key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 \{2,\}REG_[A-Z_]* \{2,\}//p"
}

check_apps_entry() {
    local folder name expected actual size
    folder=$(winepath -w "$installed")
    while IFS='|' read -r name expected; do
        actual=$(reg_value "$name")
        [[ $actual == "$expected" ]] || fail "the Apps entry's $name is '$actual', not '$expected'"
    done <<EOF
DisplayName|Brindle
DisplayVersion|$version
Publisher|Corvanex, Inc.
DisplayIcon|$folder\\brindle.ico
InstallLocation|$folder
UninstallString|"$folder\\uninstall.exe"
QuietUninstallString|"$folder\\uninstall.exe" /S
NoModify|0x1
NoRepair|0x1
EOF
    size=$(reg_value EstimatedSize)
    (($(stat -c %s "$installed/brindle.exe") / 1024 < ${size:-0})) ||
        fail "the Apps entry's EstimatedSize ($size KB) is less than brindle.exe alone"
}

# The older installation had the console twin; this version's installer, run over it, removes it.
install brindle-setup-with-console.exe
[[ -f $installed/brindle.com ]] || fail "brindle-setup-with-console.exe installed no brindle.com"
printed=$(wine "$installed/brindle.com" --version </dev/null | tr -d '\r') ||
    fail "the installed brindle.com --version exited with $?"
[[ $printed == *"$version"* ]] || fail "the installed brindle.com --version printed '$printed', not the version $version"
install brindle-setup.exe
check_files ""
check_settings_kept "Installing"

printed=$(wine "$installed/brindle.exe" --version </dev/null | tr -d '\r') ||
    fail "the installed brindle.exe --version exited with $?"
[[ $printed == *"$version"* ]] || fail "the installed brindle.exe --version printed '$printed', not the version $version"

[[ -f $shortcut ]] || fail "no Start-menu entry at $shortcut"
tr -d '\0' <"$shortcut" | grep -aqi 'Brindle\\brindle\.exe' || fail "the Start-menu entry does not start brindle.exe"
tr -d '\0' <"$shortcut" | grep -aqi 'Brindle\\brindle\.ico' || fail "the Start-menu entry does not show brindle.ico"
check_apps_entry

# Uninstalling as Apps and features does, by its quiet command. The uninstaller copies itself
# to the temporary folder, starts the copy and returns: the prefix's server ends only when the
# copy has.
quiet=$(reg_value QuietUninstallString)
[[ $quiet =~ ^\"([^\"]+)\"\ (.*)$ ]] || fail "the quiet uninstall command '$quiet' is not a quoted program and its arguments"
read -ra arguments <<<"${BASH_REMATCH[2]}"
wine "${BASH_REMATCH[1]}" "${arguments[@]}" </dev/null || fail "$quiet exited with $?"
wineserver -w

[[ ! -e $installed ]] || fail "uninstalling left $installed behind: $(cd "$installed" && find . | head -5)"
[[ ! -e $shortcut ]] || fail "uninstalling left the Start-menu entry behind"
if wine reg query "$key" </dev/null >/dev/null 2>&1; then
    fail "uninstalling left the Apps entry $key behind"
fi
check_settings_kept "Uninstalling"
echo "ok: installed, upgraded, ran, uninstalled"
