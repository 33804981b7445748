# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows build scripts: maps BRINDLE_WINDOWS_ARCH (x64, the default, or x86) to
# the MinGW-w64 triple and the CMake toolchain file of that Windows.
arch=${BRINDLE_WINDOWS_ARCH:-x64}
case $arch in
x64) triple=x86_64-w64-mingw32 toolchain=toolchain-mingw-w64.cmake ;;
x86) triple=i686-w64-mingw32 toolchain=toolchain-mingw-w64-i686.cmake ;;
*)
    echo "BRINDLE_WINDOWS_ARCH must be x64 or x86, not '$arch'" >&2
    exit 2
    ;;
esac
