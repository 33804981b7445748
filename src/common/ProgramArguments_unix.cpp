// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ProgramArguments.h"

namespace brindle {

// Copies each argv text, so the pointers built next refer to these copies.
TProgramArguments::TProgramArguments(int argc, char** argv)
    : m_arguments(argv, argv + argc)
{
    pointAtArguments();
}

} // namespace brindle
