# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for 64-bit Windows (x86-64). Used for Brindle's Windows program and for the Qt
# it links.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRINDLE_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64Toolchain.cmake)
