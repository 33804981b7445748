// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/UserMessagePresenter.h"
#include "common/gui/MessageBox.h"
#include "common/gui/QtBridge.h"

namespace brindle {

// Launch failures and other notices the user must read, in the plain message dialog under the
// application's title.
class TMessageDialogPresenter : public IUserMessagePresenter
{
public:
    void showMessage(const std::string& text) override { MessageBox::plain(toQString(text)); }
};

} // namespace brindle
