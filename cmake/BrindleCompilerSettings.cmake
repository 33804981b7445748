# Warnings and sanitizers for Brindle's own targets. Third-party code (GoogleTest,
# Google Benchmark) comes in as system headers and is never built with -Werror.

if(BRINDLE_SANITIZE)
    set(BRINDLE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${BRINDLE_SANITIZER_FLAGS})
    add_link_options(${BRINDLE_SANITIZER_FLAGS})
    # Bounds-checked standard containers in the sanitizer build.
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

# Link only the shared libraries a program really calls: SimpleIni's package asks for ICU,
# which the byte-string INI files never use, and loading it would slow every start.
add_link_options(LINKER:--as-needed)

# Applies the project's warning set to one of our own targets.
function(brindle_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual
        -Wshadow -Wconversion -Wsign-conversion)
    if(BRINDLE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
