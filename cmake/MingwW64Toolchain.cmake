# SPDX-License-Identifier: GPL-3.0-or-later
# What both Windows toolchains share; each sets BRINDLE_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR
# first. Debian's MinGW-w64 with the posix thread model, which std::thread and std::mutex need.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${BRINDLE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRINDLE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRINDLE_MINGW_TRIPLE}-windres)

# Libraries and headers come only from the MinGW tree and from the prefixes the caller adds
# (the cross-built Qt); programs the build runs (moc, rcc, uic) come from the host.
set(BRINDLE_WINDOWS_PREFIXES "" CACHE STRING
    "Install prefixes of libraries cross-built for Windows (the Qt from scripts/build-qt-windows)")
set(CMAKE_FIND_ROOT_PATH /usr/${BRINDLE_MINGW_TRIPLE} ${BRINDLE_WINDOWS_PREFIXES})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRINDLE_WINDOWS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and try_run results run under Wine, which starts 32-bit and 64-bit programs alike.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
