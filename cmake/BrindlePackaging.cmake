# Desktop integration, the system-wide App Paths file, and the Debian package (cpack -G DEB).
# Included last from the top CMakeLists.txt, after every install rule.

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/brindle.desktop ${PROJECT_SOURCE_DIR}/data/desktop/brindle-notes.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/brindle.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The App Paths every user's brindle reads after the user's own: it names the installed local
# notes client. The program reads /etc/xdg/CorvanexInc/, which a /usr install (sysconfdir /etc)
# fills. Under any other prefix the file stays inside the prefix (<prefix>/etc/xdg/...), with a
# relative destination, so that "cmake --install --prefix DIR" never writes outside DIR; users of
# such an install run "brindle-notes register" instead.
set(BRINDLE_NOTES_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}/brindle-notes)
configure_file(${CMAKE_CURRENT_LIST_DIR}/AppPaths.ini.in ${PROJECT_BINARY_DIR}/packaging/AppPaths.ini @ONLY)
if(CMAKE_INSTALL_FULL_SYSCONFDIR STREQUAL "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_SYSCONFDIR}")
    set(BRINDLE_APP_PATHS_INSTALL_DIR ${CMAKE_INSTALL_SYSCONFDIR}/xdg/CorvanexInc)
else()
    set(BRINDLE_APP_PATHS_INSTALL_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/CorvanexInc)
endif()
install(FILES ${PROJECT_BINARY_DIR}/packaging/AppPaths.ini DESTINATION ${BRINDLE_APP_PATHS_INSTALL_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corvanex, Inc.")
set(CPACK_PACKAGE_CONTACT "Brindle developers <brindle@corvanex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tag finder: fuzzy search over note tags, shown on a turning sphere")
# Each line becomes a line of the control file's long description; an empty one separates paragraphs.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Brindle finds tags in a large collection of note tags. It scores every tag\n"
    "against up to three search terms with a fuzzy soft score, optionally within\n"
    "one family of nested tags, and shows the best matches as a ranked list and\n"
    "as a turning 3D sphere of the 50 best tags, steered with the mouse. A chosen\n"
    "tag's notes open in the notes client.\n"
    "\n"
    "This package holds the program, its window, the local notes client\n"
    "brindle-notes (which imports ENEX export files) and a tutorial.")
set(CPACK_STRIP_FILES ON)

# /usr, with /etc/xdg for the App Paths file: the build must be configured for /usr (see the
# guard), and cpack installs through DESTDIR so that the absolute /etc destination lands in
# the package's tree.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BrindleDebGuard.cmake.in ${PROJECT_BINARY_DIR}/packaging/DebGuard.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/packaging/DebGuard.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brindle developers <brindle@corvanex.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the drawing asks for by name resolve to these fonts; xdg-open opens links and the
# help documents.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core, xdg-utils")
# cpack marks nothing under /etc as a configuration file by itself: the App Paths file is one,
# so an administrator's edit survives upgrades and "apt remove" (purge deletes it).
file(WRITE ${PROJECT_BINARY_DIR}/packaging/conffiles "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/CorvanexInc/AppPaths.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/conffiles)

include(CPack)
