# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration, the system-wide App Paths file, and the Debian package (cpack -G DEB).
# Included last from the top CMakeLists.txt, after every install rule.

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/brindle.desktop ${PROJECT_SOURCE_DIR}/data/desktop/brindle-notes.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/brindle.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES ${PROJECT_SOURCE_DIR}/data/metainfo/org.corvanex.Brindle.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The App Paths every user's brindle reads after the user's own: it names the installed local
# notes client. Where it goes depends on the prefix the install is run with, so the rule is a
# script (see the template).
configure_file(${CMAKE_CURRENT_LIST_DIR}/BrindleInstallAppPaths.cmake.in
    ${PROJECT_BINARY_DIR}/packaging/InstallAppPaths.cmake @ONLY)
install(SCRIPT ${PROJECT_BINARY_DIR}/packaging/InstallAppPaths.cmake)

# Manual pages, made from the programs' own --help and --version by help2man, compressed as
# Debian wants them (gzip -9n: no name, no time stamp, the same bytes from every build).
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)
set(man_pages)
foreach(program_and_name IN ITEMS "brindle|find note tags by fuzzy search"
        "brindle-notes|the local notes client of Brindle")
    string(REPLACE "|" ";" program_and_name ${program_and_name})
    list(GET program_and_name 0 program)
    list(GET program_and_name 1 name)
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/man/config
            ${HELP2MAN} --no-info --section=1 --name=${name} --output=${page}
            $<TARGET_FILE:${program}>
        COMMAND ${GZIP} -9nf ${page}
        DEPENDS ${program}
        COMMENT "Manual page of ${program}"
        VERBATIM)
    list(APPEND man_pages ${page}.gz)
endforeach()

# The Debian package's copyright file and changelog, in /usr/share/doc/brindle/.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/data/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^brindle \\(${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}\\) ")
    message(FATAL_ERROR "data/debian/changelog starts with \"${changelog_head}\": a new version "
                        "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE} needs its entry there first")
endif()
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.Debian)
add_custom_command(OUTPUT ${changelog}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/debian/changelog ${changelog}
    COMMAND ${GZIP} -9nf ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
    VERBATIM)
add_custom_target(brindle_packaging_files ALL DEPENDS ${man_pages} ${changelog}.gz)
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/brindle.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME brindle)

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
# Every folder of the package 0755, whatever the umask of the one who builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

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
# Beside the libraries dpkg-shlibdeps finds: Qt's SVG plugins, which the window's icon (an SVG
# looked up in the icon theme) needs and no program links, and Qt's Wayland platform plugin,
# without which the window cannot open on a Wayland desktop that has no X server (GNOME's
# default session on Debian 12).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libsecret-1-0, qt6-wayland")
# The faces the drawing asks for by name resolve to these fonts; xdg-open opens links and the
# help documents.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core, xdg-utils")
# cpack marks nothing under /etc as a configuration file by itself: the App Paths file is one,
# so an administrator's edit survives upgrades and "apt remove" (purge deletes it).
file(WRITE ${PROJECT_BINARY_DIR}/packaging/conffiles "/etc/xdg/CorvanexInc/AppPaths.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/conffiles)

include(CPack)
