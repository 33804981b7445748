// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/UserMessagePresenter.h"

#include <iostream>

namespace brindle {

namespace {

class StderrPresenter : public IUserMessagePresenter
{
public:
    // Flushes after each message so it appears at once.
    void showMessage(const std::string& text) override { std::cerr << text << '\n' << std::flush; }
};

IUserMessagePresenter*& installedPresenter()
{
    // Starts null; while null, userMessagePresenter falls back to stderr.
    static IUserMessagePresenter* presenter = nullptr;
    return presenter;
}

} // namespace

IUserMessagePresenter* setUserMessagePresenter(IUserMessagePresenter* presenter)
{
    // Returns the old presenter so the caller can put it back; null restores the stderr fallback.
    // The pointer is only stored, never deleted.
    IUserMessagePresenter* previous = installedPresenter();
    installedPresenter() = presenter;
    return previous;
}

IUserMessagePresenter& userMessagePresenter()
{
    static StderrPresenter fallback;
    IUserMessagePresenter* presenter = installedPresenter();
    return presenter != nullptr ? *presenter : fallback;
}

} // namespace brindle
