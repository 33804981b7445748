// SPDX-License-Identifier: GPL-3.0-or-later
#include "tagcloud/TagView.h"

namespace brindle {

void newTagView(TTagView& view)
{
    // Assigning a default-constructed view resets every field: empty text, font "(none)" and
    // kNoFontColor.
    view = TTagView{};
}

void defaultTagView(TTagView& view)
{
    newTagView(view);
    view.fontColor = clBlue;
}

void stringArrayToTagViewArray(const TDynamicStringArray& tags, TColor fontColor, const std::string& fontName,
                               TDynamicTagViewArray& views)
{
    // Earlier contents are discarded, so empty tags leave views empty.
    views.clear();
    views.reserve(tags.size());
    for (const std::string& tag : tags) {
        TTagView view;
        // Every field defaultTagView sets is overwritten below, so each view depends only on its
        // tag and the two arguments.
        defaultTagView(view);
        view.fontName = fontName;
        view.fontColor = fontColor;
        view.tagText = tag;
        views.push_back(std::move(view));
    }
}

} // namespace brindle
