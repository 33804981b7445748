// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace brindle {

// Checks a shared library's file before it is loaded: that it is an ELF file of this system's
// word size whose headers, and every segment the loader maps, lie inside the file. The loader
// maps segments straight from the file, so loading one cut short crashes the process with SIGBUS
// instead of failing. Returns the fault as a sentence ("the file is damaged: ..."), or an empty
// string when there is none.
std::string sharedLibraryFileFault(const std::string& path);

} // namespace brindle
