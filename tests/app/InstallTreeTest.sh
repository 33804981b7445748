#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks the installed tree: every piece in its
# place and nothing written outside the prefix, the desktop entry valid and pointing at what is
# installed, the App Paths file naming the installed notes client, and the installed program
# running from there, finding its window module, its help documents and its tutorial through the
# paths compiled into it.
# Usage: InstallTreeTest.sh CMAKE BUILD_DIR, with the build's configured layout in BINDIR, LIBDIR,
# DATADIR, DOCDIR and MANDIR.
set -u
cmake=$1
build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config"
root="$tmp/usr"
"$cmake" --install "$build" --prefix "$root" >"$tmp/install.log" 2>&1 || fail "install failed: $(cat "$tmp/install.log")"
outside=$(sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$tmp/install.log" | grep -v "^$root/")
[[ -z "$outside" ]] || fail "installed outside the prefix $root: $outside"

module_dir="$root/$LIBDIR/brindle"
tutorial="$root/$DATADIR/brindle/tutorial/index.html"
desktop="$root/$DATADIR/applications/brindle.desktop"
for file in "$root/$BINDIR/brindle" "$root/$BINDIR/brindle-notes"; do
    [[ -x "$file" ]] || fail "$file is not an installed program"
done
for file in "$module_dir/brindle-window.so" "$root/$DATADIR/brindle/help/frmMainSorrel-common.rtf" \
    "$desktop" "$root/$DATADIR/icons/hicolor/scalable/apps/brindle.svg" "$tutorial" \
    "$root/$DATADIR/metainfo/org.corvanex.Brindle.metainfo.xml" "$root/$DOCDIR/README.md" "$root/$DOCDIR/copyright" \
    "$root/$DOCDIR/changelog.Debian.gz" "$root/$MANDIR/man1/brindle.1.gz" "$root/$MANDIR/man1/brindle-notes.1.gz"; do
    [[ -s "$file" ]] || fail "$file was not installed"
done
[[ ! -e "$root/$DOCDIR/tutorial" ]] || fail "the tutorial, which the window opens, was installed as documentation"

# The desktop entry starts the installed program and shows the installed icon.
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" >"$tmp/validate.log" 2>&1 || fail "desktop entry invalid: $(cat "$tmp/validate.log")"
fi
grep -qx 'Exec=brindle' "$desktop" || fail "the desktop entry does not start brindle"
grep -qx 'Icon=brindle' "$desktop" || fail "the desktop entry does not name the icon brindle"

# Only a /usr install writes to /etc; any other keeps the file in the prefix.
app_paths="$root/etc/xdg/CorvanexInc/AppPaths.ini"
[[ -s "$app_paths" ]] || fail "$app_paths was not installed"
for section in ENScript.exe Evernote.exe; do
    grep -A1 -Fx "[$section]" "$app_paths" | grep -qFx "Path=$root/$BINDIR/brindle-notes" ||
        fail "$app_paths does not name $root/$BINDIR/brindle-notes for $section"
done

# The installed module finds the tutorial by the path compiled into it.
layout="$build/generated/InstallLayout.h"
tutorial_from_module=$(sed -n 's/.*kInstalledTutorialFromModule\[\] = "\(.*\)";/\1/p' "$layout")
[[ -n "$tutorial_from_module" ]] || fail "no kInstalledTutorialFromModule in $layout"
[[ "$module_dir/$tutorial_from_module" -ef "$tutorial" ]] ||
    fail "the module would look for the tutorial at $module_dir/$tutorial_from_module"
# In the build folder the page lies beside the module (copied when the module is linked).
tutorial_beside=$(sed -n 's/.*kTutorialBesideModule\[\] = "\(.*\)";/\1/p' "$layout")
[[ -s "$build/src/app/$tutorial_beside" ]] || fail "no tutorial at $build/src/app/$tutorial_beside"

"$root/$BINDIR/brindle" --version >/dev/null 2>&1 || fail "the installed brindle --version failed"
"$root/$BINDIR/brindle-notes" --help >/dev/null 2>&1 || fail "the installed brindle-notes --help failed"

# The installed window runs until stopped and seeds a fresh help folder from the installed
# documents: it found its module and its data without the build folder.
QT_QPA_PLATFORM=offscreen timeout 3 "$root/$BINDIR/brindle" >/dev/null 2>"$tmp/window.err"
status=$?
[[ $status == 124 ]] || fail "the installed window did not keep running (exit $status): $(cat "$tmp/window.err")"
help="$XDG_CONFIG_HOME/CorvanexInc/brindle/help"
for document in "$root/$DATADIR"/brindle/help/*.rtf; do
    cmp -s "$document" "$help/${document##*/}" || fail "the installed window did not seed $help/${document##*/}"
done
echo "ok"
