// SPDX-License-Identifier: GPL-3.0-or-later
// Every benchmark's context names the processor it ran on and the vector instructions it has,
// so that figures from different machines are not compared unknowingly.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <string_view>

namespace {

// The value of the first line of /proc/cpuinfo that starts with key, or "unknown".
std::string cpuinfoValue(const std::string& key)
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind(key, 0) != 0)
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::size_t start = line.find_first_not_of(' ', colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return "unknown";
}

std::string vectorFlags()
{
    std::string flags = " ";
    flags += cpuinfoValue("flags");
    flags += ' ';
    std::string present;
    for (const std::string_view flag : {"sse2", "sse4_2", "avx", "avx2", "avx512f", "avx512bw", "avx512vl"}) {
        std::string needle = " ";
        needle += flag;
        needle += ' ';
        if (flags.find(needle) == std::string::npos)
            continue;
        if (!present.empty())
            present += ' ';
        present += flag;
    }
    return present.empty() ? "none known" : present;
}

const bool kContextAdded = [] {
    benchmark::AddCustomContext("processor", cpuinfoValue("model name"));
    benchmark::AddCustomContext("vector flags", vectorFlags());
    return true;
}();

} // namespace
