#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages as built: man formats them without a warning (all of groff's warnings, more
# than lintian asks for), their NAME line is one that whatis can index, and they keep up with the
# programs' --help: every command has a line in SYNOPSIS and every long option is described
# outside it.
# Usage: ManualPagesTest.sh MAN_DIR PROGRAM...   (MAN_DIR holds PROGRAM.1 for each program)
set -u
man_dir=$1
shift
fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8 MANWIDTH=80
for program in "$@"; do
    name=${program##*/}
    page="$man_dir/$name.1"
    [[ -s "$page" ]] || fail "no manual page $page"
    man --warnings=w -E UTF-8 -l "$page" >"$tmp/$name.txt" 2>"$tmp/$name.warnings" || fail "man cannot format $page"
    [[ ! -s "$tmp/$name.warnings" ]] || fail "man warns about $page: $(cat "$tmp/$name.warnings")"
    lexgrog "$page" >/dev/null || fail "whatis finds no NAME line in $page"

    "$program" --help >"$tmp/$name.help" || fail "$name --help failed"
    # The commands: the words that start a line two spaces in, from "Commands:" to the next line
    # that is not indented.
    commands=$(awk '/^Commands:/ { on = 1; next } on && /^[^ ]/ { on = 0 }
                    on && /^  [a-zA-Z]/ { print $1 }' "$tmp/$name.help" | sort -u)
    [[ -n "$commands" ]] || fail "found no commands in $name --help"
    sed -n '/^SYNOPSIS/,/^[A-Z]/p' "$tmp/$name.txt" >"$tmp/$name.synopsis"
    sed '/^SYNOPSIS/,/^[A-Z]/{/^SYNOPSIS/!{/^[A-Z]/!d}}' "$tmp/$name.txt" >"$tmp/$name.body"
    for command in $commands; do
        grep -qE "^ +$name $command( |$)" "$tmp/$name.synopsis" || fail "$page has no synopsis line for \"$name $command\""
    done
    for option in $(grep -o -- '--[a-z][a-z-]*' "$tmp/$name.help" | sort -u); do
        grep -qE -- "$option([^a-z-]|$)" "$tmp/$name.body" || fail "$page does not describe $option, which $name --help names"
    done
done
echo "ok"
