// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FileAddress.h"

namespace brindle {

std::string fileAddress(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // A drive letter starts its path without a slash; the address has one all the same.
    std::string address = path.starts_with('/') ? "file://" : "file:///";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::string_view("/:-._~").find(c) != std::string_view::npos;
        if (c == '\\') {
            address.push_back('/');
        } else if (plain) {
            address.push_back(c);
        } else {
            address.push_back('%');
            address.push_back(kHex[byte >> 4]);
            address.push_back(kHex[byte & 0xF]);
        }
    }
    return address;
}

} // namespace brindle
