// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace brindle {

struct TCommandRun
{
    int exitCode;
    std::string out;
    std::string err;
};

// Runs a program's command-line entry point in this process, as `program args...`, with the
// given text as its standard input, and returns its exit code and what it wrote.
// `entry` is called as entry(argc, argv, out, err).
template <class Entry>
TCommandRun runInProcess(Entry&& entry, const std::string& program, std::vector<std::string> args,
                         const std::string& input = "")
{
    args.insert(args.begin(), program);
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::istringstream in(input);
    std::streambuf* const savedInput = std::cin.rdbuf(in.rdbuf());
    std::ostringstream out;
    std::ostringstream err;
    const int code = entry(static_cast<int>(argv.size()), argv.data(), out, err);
    std::cin.rdbuf(savedInput);
    return {code, out.str(), err.str()};
}

} // namespace brindle
