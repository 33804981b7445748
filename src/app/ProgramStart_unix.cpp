// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramStart.h"

namespace brindle {

TProgramArguments::TProgramArguments(int argc, char** argv)
    : m_texts(argv, argv + argc)
{
    for (std::string& text : m_texts)
        m_values.push_back(text.data());
    m_values.push_back(nullptr);
}

void writeStandardStreamsAsBytes() { }

void connectStandardStreamsToConsole() { }

} // namespace brindle
