# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings and sanitizers for Brindle's own targets. Third-party code (GoogleTest,
# Google Benchmark) comes in as system headers and is never built with -Werror.

if(BRINDLE_SANITIZE)
    set(BRINDLE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${BRINDLE_SANITIZER_FLAGS})
    add_link_options(${BRINDLE_SANITIZER_FLAGS})
    # Bounds-checked standard containers in the sanitizer build.
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

# Hardening, as Debian builds its packages: stack protector, read-only relocations resolved at
# start (RELRO, BIND_NOW), and the glibc checks of _FORTIFY_SOURCE, which need the optimizer
# and would only duplicate AddressSanitizer's checks in a sanitizer build.
add_compile_options(-fstack-protector-strong)
if(UNIX)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
if(NOT BRINDLE_SANITIZE)
    if(UNIX)
        add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    endif()
endif()

# Link only the shared libraries a program really calls: SimpleIni's package asks for ICU,
# which the byte-string INI files never use, and loading it would slow every start.
add_link_options(LINKER:--as-needed)

# Windows: one self-contained brindle.exe, with the C++ runtime and the threads library linked
# in, so that no DLL of the compiler's has to lie beside it.
# The stack protector's runtime (libssp) comes with the compiler there and is linked in too.
if(WIN32)
    add_link_options(-static -fstack-protector-strong)
endif()

# Applies the project's warning set to one of our own targets.
function(brindle_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual
        -Wshadow -Wconversion -Wsign-conversion)
    # MinGW's GCC 12 warns of overlapping copies deep inside std::string that cannot happen
    # (a known false positive of its optimizer).
    if(WIN32)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(BRINDLE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# brindle_add_library(name SOURCES files... [PUBLIC libs...] [PRIVATE libs...] [QT])
# One static library of the project: its sources, the src/ include root, its links, our
# warnings; QT switches on AUTOMOC for targets with Q_OBJECT classes. Every library is built
# position-independent, since the window's module links the same libraries as the program.
function(brindle_add_library name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    brindle_set_warnings(${name})
endfunction()
