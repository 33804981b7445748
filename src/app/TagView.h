#pragma once

#include <string>
#include <vector>

#include "common/Types.h"

namespace brindle {

// What the tag cloud shows for one ranked tag.
struct TTagView
{
    std::string tagText;
    std::string fontName;
    TColor fontColor = clBlack;

    bool operator==(const TTagView&) const = default;
};

using TDynamicTagViewArray = std::vector<TTagView>;

// One row of the ranked list: the percentage as caption, the tag name as its sub-item.
struct TListRow
{
    std::string caption;
    std::string subItem;

    bool operator==(const TListRow&) const = default;
};

using TListRowArray = std::vector<TListRow>;

} // namespace brindle
