// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/Frame.h"

namespace brindle {

TFrame::TFrame(QWidget* parent)
    : TWindowMessageTarget<QWidget>(parent)
{
}

// Does nothing by default; a frame overrides it for its start-up work.
void TFrame::WMInitialize(const TWindowMessageEvent& /*message*/) { }

bool TFrame::windowMessageEvent(TWindowMessageEvent& message)
{
    // Other messages return false, so event() reports them as not handled.
    if (message.message() != WM_FRAMESTARTUP)
        return false;
    WMInitialize(message);
    return true;
}

} // namespace brindle
