// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace brindle {

// The file address of an absolute path, as a browser opens it: "/home/a b/x.html" gives
// "file:///home/a%20b/x.html" and "C:\a b\x.html" gives "file:///C:/a%20b/x.html". Backslashes
// become slashes, and every byte other than letters, digits and "/:-._~" is percent-encoded, so
// that a blank or a '#' in a folder name survives as part of the path.
std::string fileAddress(std::string_view path);

} // namespace brindle
