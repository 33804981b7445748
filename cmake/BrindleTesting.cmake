# SPDX-License-Identifier: GPL-3.0-or-later
include(GoogleTest)

# brindle_add_test(NAME name SOURCES files... LIBS libs... [ENV VAR=value...] [LOCK resources...]
#                  [RESOURCE file.rc])
# Builds one GoogleTest executable and registers its tests with CTest. Tests run with a
# private XDG_CONFIG_HOME so they never touch the developer's own settings, with system
# configuration folders (XDG_CONFIG_DIRS) of their own so that an installed copy of the program
# does not change what they find, and with any further environment given (QT_QPA_PLATFORM=offscreen
# for tests that draw). Tests that change something the whole machine shares (a COM class's
# registration) name it as their LOCK, and CTest runs no two of them at once. On Windows every
# test carries the program's version resource and manifest, or the RESOURCE given instead. Their session bus
# address leads nowhere, so that no test stores a login in the developer's own keyring: they see
# the weak fallback of a desktop without a secret store (tests/settings starts a real one).
set(BRINDLE_NO_SESSION_BUS "unix:path=/nonexistent/brindle-tests-have-no-session-bus")

function(brindle_add_test)
    cmake_parse_arguments(ARG "" "NAME;RESOURCE" "SOURCES;LIBS;ENV;LOCK" ${ARGN})
    if(NOT ARG_RESOURCE)
        set(ARG_RESOURCE ${BRINDLE_VERSION_RESOURCE})
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES} ${ARG_RESOURCE})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} brindle_test_support GTest::gtest GTest::gtest_main GTest::gmock)
    brindle_set_warnings(${ARG_NAME})
    set(environment "XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/xdg-${ARG_NAME}"
        "XDG_CONFIG_DIRS=${CMAKE_CURRENT_BINARY_DIR}/xdg-dirs-${ARG_NAME}"
        "DBUS_SESSION_BUS_ADDRESS=${BRINDLE_NO_SESSION_BUS}" ${ARG_ENV})
    # gtest_discover_tests flattens list-valued PROPERTIES into separate words, which pairs the
    # second environment entry with the next property's name and drops the rest. So the discovered
    # tests get their properties from a file of our own, read by CTest after the discovered list,
    # where each list stays one bracket argument.
    set(properties "ENVIRONMENT [==[${environment}]==]")
    if(ARG_LOCK)
        string(APPEND properties " RESOURCE_LOCK [==[${ARG_LOCK}]==]")
    endif()
    # Cross-built tests are listed when CTest runs them rather than after each link: the build then
    # starts no Wine, and it completes where this machine cannot run what it builds (32-bit
    # Windows programs on a kernel without IA-32 emulation).
    set(discovery_mode POST_BUILD)
    if(CMAKE_CROSSCOMPILING)
        set(discovery_mode PRE_TEST)
    endif()
    gtest_discover_tests(${ARG_NAME} TEST_LIST ${ARG_NAME}_TESTS DISCOVERY_TIMEOUT 60 DISCOVERY_MODE ${discovery_mode})
    set(properties_file "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_properties.cmake")
    file(WRITE "${properties_file}"
        "if(${ARG_NAME}_TESTS)\n    set_tests_properties(\${${ARG_NAME}_TESTS} PROPERTIES ${properties})\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties_file}")
endfunction()
