#include <iostream>

#include "cli/CommandLineInterface.h"
#include "common/CommandLine.h"

int main(int argc, char** argv)
{
    brindle::setCommandLineArguments(argc, argv);
    return brindle::runCommandLine(argc, argv, std::cout, std::cerr);
}
