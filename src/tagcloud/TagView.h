// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "common/Types.h"

namespace brindle {

// A colour reference no real colour has: a fresh view's colour before anyone chose one.
inline constexpr TColor kNoFontColor = static_cast<TColor>(-1);

// What the tag cloud shows for one tag. Built by the search run, read by the viewer; a fresh
// view names no font ("(none)"), never an empty one, which an element would refuse.
struct TTagView
{
    std::string tagText;
    std::string fontName = "(none)";
    TColor fontColor = kNoFontColor;

    bool operator==(const TTagView&) const = default;
};

using TDynamicTagViewArray = std::vector<TTagView>;

// Empty text, font "(none)", no colour.
void newTagView(TTagView& view);
// A fresh view coloured blue.
void defaultTagView(TTagView& view);
// One view per tag, in order, each a default view given `fontName` and `fontColor`.
void stringArrayToTagViewArray(const TDynamicStringArray& tags, TColor fontColor, const std::string& fontName,
                               TDynamicTagViewArray& views);

} // namespace brindle
