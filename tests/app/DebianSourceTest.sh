#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian source package, without building it (`make deb` does that): laid out by
# scripts/debian-source-tree and built by dpkg-source, it gives lintian nothing to report, not
# even at the pedantic level (debian/source/lintian-overrides apply); and the machine that
# scripts/install-deps set up has everything its Build-Depends names, so that dpkg-buildpackage
# can start there.
# Usage: DebianSourceTest.sh SOURCE_DIR LINTIAN
set -u
source_dir=$1
lintian=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

dpkg-checkbuilddeps "$source_dir/debian/control" 2>&1 ||
    fail "scripts/install-deps does not install what debian/control's Build-Depends names"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tree=$("$source_dir/scripts/debian-source-tree" "$tmp" 2>"$tmp/tree.log") || fail "debian-source-tree: $(cat "$tmp/tree.log")"
(cd "$tmp" && dpkg-source -b "${tree##*/}") >"$tmp/dpkg-source.log" 2>&1 || fail "dpkg-source: $(cat "$tmp/dpkg-source.log")"
dsc=("$tmp"/brindle_*.dsc)
[[ -f "${dsc[0]}" ]] || fail "dpkg-source made no .dsc: $(ls "$tmp")"
"$lintian" --display-info --pedantic --fail-on error,warning,info,pedantic "${dsc[0]}" >"$tmp/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$tmp/lintian.log")"
echo "ok"
