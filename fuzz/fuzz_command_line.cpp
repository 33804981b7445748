// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows command-line rules: splitting any text is safe, and two quoted arguments split
// back into exactly those two.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "common/ShellArguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace brindle;
    using namespace brindle::fuzz;

    const std::string_view text = inputText(data, size);
    (void)splitCommandLineArguments(text);

    const std::string first(text.substr(0, size / 2));
    const std::string second(text.substr(size / 2));
    const std::string parameters = quoteCommandLineArgument(first) + " " + quoteCommandLineArgument(second);
    const TDynamicStringArray arguments = splitCommandLineArguments(parameters);
    if (arguments != TDynamicStringArray{first, second})
        propertyBroken("quoted arguments split back unchanged",
                       "arguments " + escaped(first) + " and " + escaped(second) + ", parameters " + escaped(parameters)
                           + ", split into " + std::to_string(arguments.size()));
    return 0;
}
