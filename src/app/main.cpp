// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <iostream>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include "app/ProgramStart.h"
#include "app/WindowModule.h"
#include "cli/CommandLineInterface.h"
#include "common/BrindleError.h"
#include "common/CommandLine.h"
#include "common/OutputBuffer.h"
#include "common/ProgramArguments.h"

namespace {

// A search allocates and frees large arrays while it stores and ranks results. Keeping freed
// memory in the process, instead of handing it back to the system and faulting fresh pages in
// again, saves a measurable part of a run on virtual machines, where a fresh page is costly.
void keepFreedMemory()
{
#ifdef __GLIBC__
    constexpr int kLargestHeapBlock = 32 << 20; // the most glibc allows
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kLargestHeapBlock);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    // UTF-8 whatever the Windows code page, as every string of the program is.
    brindle::TProgramArguments arguments(argc, argv);
    argc = arguments.count();
    argv = arguments.values();
    keepFreedMemory();
    // Past a file-size limit the system would end the process without a word; ignored, the
    // write fails instead and its error names the file.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    brindle::setCommandLineArguments(argc, argv);
    // Switches alone ("brindle azure") open the window with them, as no arguments do.
    if (argc <= 1 || brindle::holdsOnlyWindowSwitches(brindle::commandLineArguments())) {
        brindle::writeStandardStreamsAsBytes();
        try {
            return brindle::runWindowModule(argc, argv);
        } catch (const brindle::EBrindleError& error) {
            std::cerr << "brindle: " << error.what() << '\n';
            return brindle::kExitRuntimeError;
        }
    }
    brindle::connectStandardStreamsToConsole();
    brindle::writeStandardStreamsAsBytes();
    // Standard output through a buffer that remembers why a write failed, for the last check.
    brindle::TFileDescriptorBuffer output(1);
    std::ostream out(&output);
    return brindle::runCommandLine(argc, argv, out, std::cerr);
}
