#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the build as "make package" does, into a temporary folder, and checks the package with
# lintian: no error and no warning (the package's own overrides apply). Also checks what lintian
# does not: the App Paths file is a configuration file naming the packaged notes client, the
# manual pages are there, nothing in the package is owned by anyone but root, its programs carry
# no .comment section, and its Depends and Recommends are those of debian/control, from which
# dpkg-buildpackage builds the same package.
# Usage: DebianPackageTest.sh CPACK BUILD_DIR LINTIAN CONFIGURED_PREFIX SOURCE_DIR
set -u
cpack=$1
build=$2
lintian=$3
configured_prefix=$4
source_dir=$5
fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Any build may be packed here: the package's contents do not depend on the prefix the build was
# configured for, only its library folder does (see cmake/BrindleDebGuard.cmake.in).
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" -D BRINDLE_DEB_ANY_PREFIX=ON -D CPACK_INSTALL_PREFIX=/usr \
    >"$tmp/cpack.log" 2>&1 || fail "cpack failed: $(cat "$tmp/cpack.log")"
shopt -s nullglob
debs=("$tmp"/brindle_*.deb)
((${#debs[@]} == 1)) || fail "cpack made ${#debs[@]} packages: $(ls "$tmp")"
deb=${debs[0]}

# A build configured for another prefix than /usr has its window's module in lib/brindle/, not in
# the multiarch folder, and cpack then runs ldconfig for /usr/lib; "make package" never packs such
# a build (the guard), so that one tag says nothing about the package.
suppress=()
[[ "$configured_prefix" == /usr ]] || suppress=(--suppress-tags maintscript-calls-ldconfig)
"$lintian" --fail-on error,warning "${suppress[@]}" "$deb" >"$tmp/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$tmp/lintian.log")"

dpkg-deb -e "$deb" "$tmp/control"
grep -qx '/etc/xdg/CorvanexInc/AppPaths.ini' "$tmp/control/conffiles" || fail "AppPaths.ini is not a conffile"
dpkg-deb -x "$deb" "$tmp/root"
grep -qx 'Path=/usr/bin/brindle-notes' "$tmp/root/etc/xdg/CorvanexInc/AppPaths.ini" ||
    fail "the packaged App Paths file does not name /usr/bin/brindle-notes: $(cat "$tmp/root/etc/xdg/CorvanexInc/AppPaths.ini")"
for page in brindle brindle-notes; do
    zcat "$tmp/root/usr/share/man/man1/$page.1.gz" | grep -q '^\.SH NAME' || fail "no manual page for $page"
done
owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[[ -z "$owners" ]] || fail "files not owned by root: $owners"
for file in "$tmp"/root/usr/bin/* "$tmp"/root/usr/lib/*/brindle/*.so "$tmp"/root/usr/lib/brindle/*.so; do
    [[ -f "$file" ]] || continue
    ! readelf -S --wide "$file" | grep -q ' \.comment ' || fail "${file#"$tmp/root"} has a .comment section"
done

# A relationship field of debian/control's binary paragraph, one relation a line, without
# debhelper's ${...} substitutions.
control_relations() {
    awk -v field="$1" '/^Package: brindle$/ { on = 1 } on && /^$/ { on = 0 }
        on && $0 ~ "^" field ":" { take = 1; sub("^" field ":", ""); print; next }
        take && /^[ \t]/ { print; next } { take = 0 }' "$source_dir/debian/control" |
        tr ',' '\n' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^\$' | grep -v '^$'
}
package_relations() {
    dpkg-deb -f "$deb" "$1" | tr ',' '\n' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//'
}
for field in Depends Recommends; do
    wanted=$(control_relations $field)
    [[ -n "$wanted" ]] || fail "found no $field in debian/control"
    missing=$(comm -23 <(sort <<<"$wanted") <(package_relations $field | sort))
    [[ -z "$missing" ]] || fail "the package's $field lacks debian/control's: $missing"
done
[[ $(package_relations Recommends | sort) == $(control_relations Recommends | sort) ]] ||
    fail "the package's Recommends are not debian/control's"
echo "ok"
