# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for 32-bit Windows (i686), which runs on every Windows and loads 32-bit in-process
# COM servers. Used for Brindle's Windows program and for the Qt it links.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(BRINDLE_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64Toolchain.cmake)
