// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "common/TextHelpers.h"

namespace brindle {

// The rich text box a help document is shown in, as the help routines see it. The window's
// side is TRichEdit; tests may use a box of their own.
class IHelpTextBox
{
public:
    virtual ~IHelpTextBox() = default;

    // The name of the document the box shows, hung on its tag slot: nullptr until the first
    // load. The box owns the holder and frees it with itself.
    virtual const TStringHolder* getDocumentNameHolder() const = 0;
    virtual void setDocumentNameHolder(std::unique_ptr<TStringHolder> holder) = 0;

    virtual std::string getHint() const = 0;
    virtual void setHint(const std::string& hint) = 0;

    // Replaces the content by the text read as RTF, or as plain text when it is not RTF.
    virtual void setRichText(const std::string& text) = 0;

    // Whether the box has both scroll bars (horizontal and vertical) switched on.
    virtual bool hasScrollBarsBoth() const = 0;
};

} // namespace brindle
