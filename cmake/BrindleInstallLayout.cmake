# SPDX-License-Identifier: GPL-3.0-or-later
# Where the program finds its installed pieces, for the program (src/app) and the window
# (src/window) alike: InstallLayout.h. Installed, it lies in <libdir>/brindle/, the shipped help documents in
# <datadir>/brindle/help/ and the tutorial (program data, not documentation: the window opens it) in
# <datadir>/brindle/tutorial/; in a build folder all lie
# beside the program.
set(BRINDLE_WINDOW_MODULE_FILE brindle-window.so)
set(BRINDLE_WINDOW_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/brindle)
set(BRINDLE_HELP_DEFAULTS_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/brindle/help)
set(BRINDLE_TUTORIAL_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/brindle/tutorial)
file(RELATIVE_PATH module_folder_from_program ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
    ${CMAKE_INSTALL_PREFIX}/${BRINDLE_WINDOW_MODULE_INSTALL_DIR})
set(BRINDLE_WINDOW_MODULE_FROM_PROGRAM ${module_folder_from_program}/${BRINDLE_WINDOW_MODULE_FILE})
file(RELATIVE_PATH BRINDLE_HELP_DEFAULTS_FROM_MODULE ${CMAKE_INSTALL_PREFIX}/${BRINDLE_WINDOW_MODULE_INSTALL_DIR}
    ${CMAKE_INSTALL_PREFIX}/${BRINDLE_HELP_DEFAULTS_INSTALL_DIR})
file(RELATIVE_PATH BRINDLE_TUTORIAL_FROM_MODULE ${CMAKE_INSTALL_PREFIX}/${BRINDLE_WINDOW_MODULE_INSTALL_DIR}
    ${CMAKE_INSTALL_PREFIX}/${BRINDLE_TUTORIAL_INSTALL_DIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/InstallLayout.h.in ${PROJECT_BINARY_DIR}/generated/InstallLayout.h @ONLY)
add_library(brindle_install_layout INTERFACE)
target_include_directories(brindle_install_layout INTERFACE ${PROJECT_BINARY_DIR}/generated)

