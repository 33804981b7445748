// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace brindle {

// The program's arguments as UTF-8, in the argc/argv shape the command line reads. Windows hands
// main() its arguments in the active code page, which loses every character outside it, so there
// they are read from the command line Windows keeps in UTF-16; elsewhere they are main()'s own.
class TProgramArguments
{
public:
    TProgramArguments(int argc, char** argv);
    TProgramArguments(const TProgramArguments&) = delete;
    TProgramArguments& operator=(const TProgramArguments&) = delete;

    int count() const { return static_cast<int>(m_texts.size()); }
    char** values() { return m_values.data(); }

private:
    std::vector<std::string> m_texts;
    std::vector<char*> m_values; // into m_texts, and a null pointer after the last, as argv has
};

// The rows and messages are written as they are, LF line ends included, as on Linux: Windows
// would otherwise turn each LF of the standard streams into CR LF.
void writeStandardStreamsAsBytes();

// A command's standard streams. brindle.exe is a GUI program, so that starting the window makes
// no console; a command typed into a console gets that console for the streams its shell did not
// redirect. Nothing to do elsewhere.
void connectStandardStreamsToConsole();

} // namespace brindle
