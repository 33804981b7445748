// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What the folder routines need from the platform, one implementation per platform.
namespace brindle::platform {

// Full path of the running executable.
std::string modulePath();

// The per-user application-data folder, without any trailing separator rule applied; empty
// when the platform cannot name one.
std::string appDataFolder();

} // namespace brindle::platform
