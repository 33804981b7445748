# SPDX-License-Identifier: GPL-3.0-or-later
# Where the program finds its installed pieces, for the program (src/app), the window (src/window)
# and the notes client access (src/evernote) alike: InstallLayout.h. Installed, it lies in <libdir>/brindle/, the shipped help documents in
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
# The local notes client, brindle-notes, is installed beside the program; in a build folder it lies in its own
# source folder's build folder, reached from the program's.
set(BRINDLE_NOTES_CLIENT_FILE brindle-notes)
file(RELATIVE_PATH notes_client_folder_from_program ${PROJECT_BINARY_DIR}/src/app
    ${PROJECT_BINARY_DIR}/src/localclient/program)
set(BRINDLE_BUILT_NOTES_CLIENT_FROM_PROGRAM ${notes_client_folder_from_program}/${BRINDLE_NOTES_CLIENT_FILE})
configure_file(${PROJECT_SOURCE_DIR}/cmake/InstallLayout.h.in ${PROJECT_BINARY_DIR}/generated/InstallLayout.h @ONLY)
add_library(brindle_install_layout INTERFACE)
target_include_directories(brindle_install_layout INTERFACE ${PROJECT_BINARY_DIR}/generated)

