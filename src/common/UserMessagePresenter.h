// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace brindle {

// Where messages for the user go that must not interrupt the caller as an error would (a
// failed shell launch). The window installs a plain message dialog at start-up.
class IUserMessagePresenter
{
public:
    virtual ~IUserMessagePresenter() = default;
    virtual void showMessage(const std::string& text) = 0;
};

// Installs the presenter used from now on and returns the one it replaces (nullptr for the
// default, which writes one line to stderr). nullptr brings the default back. The caller
// keeps the presenter alive while it is installed.
IUserMessagePresenter* setUserMessagePresenter(IUserMessagePresenter* presenter);

IUserMessagePresenter& userMessagePresenter();

} // namespace brindle
