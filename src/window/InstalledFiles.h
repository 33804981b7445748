// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace brindle {

// The files shipped with the window: beside the window's module in a build folder, in the
// install's data folders once installed.

// The folder of the help documents as shipped, which fill a user's help folder where it
// lacks them.
std::string helpDefaultsFolder();

// The tutorial's address when the settings name none: the shipped tutorial page, as a file
// address the browser opens.
std::string defaultTutorialAddress();

} // namespace brindle
