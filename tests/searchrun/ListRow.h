// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace brindle {

// One row of the ranked list: the percentage as caption, the tag name as its sub-item.
struct TListRow
{
    std::string caption;
    std::string subItem;

    bool operator==(const TListRow&) const = default;
};

using TListRowArray = std::vector<TListRow>;

} // namespace brindle
