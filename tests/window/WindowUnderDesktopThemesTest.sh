#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's light look under the platform themes a Debian desktop brings, each set dark where
# it can be: GTK 3 with a dark GTK theme (as GNOME set to dark), the desktop portal's theme on
# GNOME, and qt6ct with its dark colour scheme. A platform theme needs a display (GTK opens one),
# so each run is on an X server of its own (Xvfb); the window's test grabs its parts' pixels.
# KDE's integration for Qt 6 is not packaged in Debian 12.
# Usage: WindowUnderDesktopThemesTest.sh TEST_APP_WINDOW
set -u
tests=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
for theme in qgtk3 qxdgdesktopportal qt6ct; do
    compgen -G "/usr/lib/*/qt6/plugins/platformthemes/lib$theme.so" >/dev/null ||
        { echo "SKIP: the platform theme $theme is not installed (scripts/install-deps)"; exit 77; }
done

work=$(mktemp -d)
cleanup() {
    [[ -n "${xserver:-}" ]] && kill "$xserver" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY QT_STYLE_OVERRIDE

# GTK and its D-Bus and GLib keep some memory to the end of the process; the program's own leaks
# still count.
printf 'leak:%s\n' libdbus-1.so libglib-2.0.so libgobject-2.0.so libgio-2.0.so libgtk-3.so libgdk-3.so \
    libfontconfig.so \
    libqxdgdesktopportal.so libQt6DBus.so >"$work/leaks"
export LSAN_OPTIONS="suppressions=$work/leaks:print_suppressions=0"

mkdir -p "$work/qt6ct/qt6ct"
printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Windows\n' \
    /usr/share/qt6ct/colors/darker.conf >"$work/qt6ct/qt6ct/qt6ct.conf"

# Each row: the platform theme, whether it makes the desktop dark here (the portal's theme asks
# the desktop portal, which no session runs here, and stays light), and its settings.
while read -r theme dark settings; do
    expect=()
    [[ "$dark" == dark ]] && expect=(BRINDLE_EXPECT_DARK_DESKTOP=1)
    # shellcheck disable=SC2086 # the settings are words on purpose
    env QT_QPA_PLATFORMTHEME="$theme" "${expect[@]}" $settings \
        "$tests" --gtest_filter='WindowLookTest.*' --gtest_brief=1 >"$work/out" 2>&1 ||
        fail "under the platform theme $theme: $(grep -v '^QStandardPaths' "$work/out")"
    echo "ok: $theme"
done <<ROWS
gtk3 dark GTK_THEME=Adwaita:dark
xdgdesktopportal light XDG_CURRENT_DESKTOP=GNOME GTK_THEME=Adwaita:dark
qt6ct dark XDG_CONFIG_HOME=$work/qt6ct
ROWS
