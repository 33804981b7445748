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

# Manual pages, written by hand in data/man/ (the version and the installed paths filled in),
# compressed as Debian wants them (gzip -9n: no name, no time stamp, the same bytes from every
# build).
find_program(GZIP gzip REQUIRED)
set(man_pages)
foreach(program IN ITEMS brindle brindle-notes)
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    configure_file(${PROJECT_SOURCE_DIR}/data/man/${program}.1.in ${page} @ONLY)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${GZIP} -9nc ${page} > ${page}.gz
        DEPENDS ${page}
        COMMENT "Manual page of ${program}")
    list(APPEND man_pages ${page}.gz)
endforeach()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package's changelog, copyright file and lintian overrides come from debian/, the
# source package's folder. cpack needs them installed with the rest; a build by debhelper
# (debian/rules) switches this off, since debhelper installs them itself.
option(BRINDLE_DEBIAN_FILES "Install the changelog, copyright file and lintian overrides of debian/" ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^brindle \\(${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}\\) ")
    message(FATAL_ERROR "debian/changelog starts with \"${changelog_head}\": a new version "
                        "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE} needs its entry there first")
endif()
set(packaging_files ${man_pages})
if(BRINDLE_DEBIAN_FILES)
    set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.Debian)
    add_custom_command(OUTPUT ${changelog}.gz
        COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/debian/changelog > ${changelog}.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
    list(APPEND packaging_files ${changelog}.gz)
    install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/debian/brindle.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME brindle)
endif()
add_custom_target(brindle_packaging_files ALL DEPENDS ${packaging_files})

# The package's control fields are debian/control's, so that cpack and dpkg-buildpackage make the
# same package: the source paragraph's Maintainer, Section and Priority, the binary paragraph's
# Depends and Recommends (without debhelper's ${...} substitutions, which dpkg-shlibdeps fills
# here) and Description.
file(READ ${PROJECT_SOURCE_DIR}/debian/control debian_control)
string(FIND "${debian_control}" "\nPackage: brindle\n" binary_paragraph_at)
if(binary_paragraph_at EQUAL -1)
    message(FATAL_ERROR "debian/control has no paragraph \"Package: brindle\"")
endif()
string(SUBSTRING "${debian_control}" 0 ${binary_paragraph_at} debian_source_paragraph)
string(SUBSTRING "${debian_control}" ${binary_paragraph_at} -1 debian_binary_paragraph)
# Sets <out> to the value of <field> in <paragraph>, its continuation lines included.
function(brindle_debian_field paragraph field out)
    if(NOT paragraph MATCHES "(^|\n)${field}:[ \t]*([^\n]*(\n[ \t][^\n]*)*)")
        message(FATAL_ERROR "debian/control has no field ${field} where cpack looks for it")
    endif()
    set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()
# A relationship field on one line, without ${...} substitutions.
function(brindle_debian_relations paragraph field out)
    brindle_debian_field("${paragraph}" ${field} value)
    string(REGEX REPLACE "\\$\\{[^}]*\\}" "" value "${value}")
    string(REGEX REPLACE "[ \t\n]*,[ \t\n,]*" ", " value "${value}")
    string(REGEX REPLACE "^, |, $" "" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
brindle_debian_field("${debian_source_paragraph}" Maintainer BRINDLE_DEBIAN_MAINTAINER)
brindle_debian_field("${debian_source_paragraph}" Section BRINDLE_DEBIAN_SECTION)
brindle_debian_field("${debian_source_paragraph}" Priority BRINDLE_DEBIAN_PRIORITY)
brindle_debian_relations("${debian_binary_paragraph}" Depends BRINDLE_DEBIAN_DEPENDS)
brindle_debian_relations("${debian_binary_paragraph}" Recommends BRINDLE_DEBIAN_RECOMMENDS)
# cpack writes each line of the long description as a line of the control file, and an empty
# one as the paragraph separator " .".
brindle_debian_field("${debian_binary_paragraph}" Description description)
string(FIND "${description}" "\n " summary_end)
string(SUBSTRING "${description}" 0 ${summary_end} BRINDLE_DEBIAN_SUMMARY)
math(EXPR body_start "${summary_end} + 2")
string(SUBSTRING "${description}" ${body_start} -1 BRINDLE_DEBIAN_DESCRIPTION)
string(REPLACE "\n ." "\n" BRINDLE_DEBIAN_DESCRIPTION "${BRINDLE_DEBIAN_DESCRIPTION}")
string(REPLACE "\n " "\n" BRINDLE_DEBIAN_DESCRIPTION "${BRINDLE_DEBIAN_DESCRIPTION}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corvanex, Inc.")
set(CPACK_PACKAGE_CONTACT "${BRINDLE_DEBIAN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${BRINDLE_DEBIAN_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${BRINDLE_DEBIAN_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BrindleDebFinish.cmake.in ${PROJECT_BINARY_DIR}/packaging/DebFinish.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/packaging/DebFinish.cmake)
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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRINDLE_DEBIAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "${BRINDLE_DEBIAN_SECTION}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "${BRINDLE_DEBIAN_PRIORITY}")
# Beside the libraries dpkg-shlibdeps finds, debian/control's own Depends (what the program loads
# without linking it) and Recommends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${BRINDLE_DEBIAN_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${BRINDLE_DEBIAN_RECOMMENDS}")
# cpack marks nothing under /etc as a configuration file by itself: the App Paths file is one,
# so an administrator's edit survives upgrades and "apt remove" (purge deletes it).
file(WRITE ${PROJECT_BINARY_DIR}/packaging/conffiles "/etc/xdg/CorvanexInc/AppPaths.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/conffiles)

include(CPack)
