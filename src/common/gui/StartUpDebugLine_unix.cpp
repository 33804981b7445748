// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/StartUpDebugLine.h"

#include <QWidget>

#include "common/gui/WindowMessages.h"

namespace brindle {

// The receiver's address names it without asking Qt for a native window, which would turn an
// alien child widget (and its siblings) into native ones just to print a number.
void writeStartUpDebugLine(QWidget& control)
{
    qCDebug(lcWindowMessages).noquote().nospace()
        << QString::fromUtf8(kStartUpDebugLinePrefix.data(), static_cast<qsizetype>(kStartUpDebugLinePrefix.size()))
        << control.objectName() << "/" << reinterpret_cast<TLParam>(&control);
}

} // namespace brindle
