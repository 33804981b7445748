// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

namespace brindle::testserver {

// A new notes client object over the test account, not logged in, with one reference.
IUnknown* newEvernote();

} // namespace brindle::testserver
