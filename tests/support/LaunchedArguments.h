// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/Types.h"

namespace brindle {

// The print_args test program, started in place of a real one, writes the arguments it
// received to the file named by $BRINDLE_PRINT_ARGS_OUT, each ended by a NUL byte. These read
// them back once the detached program has written them.

inline std::string waitForLaunchedFile(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            throw EBrindleError("(waitForLaunchedFile) The started program wrote no \"" + path + "\".");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return loadStringFromFile(path);
}

inline TDynamicStringArray launchedArguments(const std::string& out)
{
    const std::string raw = waitForLaunchedFile(out);
    TDynamicStringArray arguments;
    for (std::size_t begin = 0; begin < raw.size();) {
        const std::size_t end = raw.find('\0', begin);
        arguments.push_back(raw.substr(begin, end - begin));
        begin = end + 1;
    }
    return arguments;
}

} // namespace brindle
