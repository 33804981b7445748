// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace brindle {

// The program's arguments as UTF-8, in the form main receives them. On Windows the runtime's
// argv is in the process's ANSI code page, which turns a term or a path in another script into
// question marks, so the arguments are taken from the wide command line instead; elsewhere they
// are argv as it came.
class TProgramArguments
{
public:
    TProgramArguments(int argc, char** argv);
    TProgramArguments(const TProgramArguments&) = delete;
    TProgramArguments& operator=(const TProgramArguments&) = delete;

    int count() const { return static_cast<int>(m_arguments.size()); }
    // argv's form: count() texts and a null pointer, valid while this object lives.
    char** values() { return m_pointers.data(); }

private:
    void pointAtArguments()
    {
        for (std::string& argument : m_arguments)
            m_pointers.push_back(argument.data());
        m_pointers.push_back(nullptr);
    }

    std::vector<std::string> m_arguments;
    std::vector<char*> m_pointers;
};

} // namespace brindle
