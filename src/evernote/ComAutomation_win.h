// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "evernote/ComInterfaces_win.h"
#include "evernote/ComSupport_win.h"
#include "evernote/EvernoteAutomation.h"

namespace brindle::com {

// The program's automation interfaces over the notes client's COM objects: each call goes to
// its method early-bound, strings cross as BSTRs, and a failing HRESULT is raised as EOleError
// with the object's description.
std::shared_ptr<brindle::IEvernote> wrapEvernote(TComRef<IEvernote> evernote);

// Creates the client's object by its class id and asks it for IEvernote. Raises EOleError with
// the system's text when the class is not registered or lacks the interface.
std::shared_ptr<brindle::IEvernote> createComEvernote();

} // namespace brindle::com
