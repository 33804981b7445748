// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/StartUpDebugLine.h"

#include <string>

#include <QWidget>

#include "common/DebugOutput.h"
#include "common/gui/QtBridge.h"

namespace brindle {

// The window handle is the control's native one, which a debugger's window list shows: asking
// for it creates the control's native window when it has none yet, as asking for a window handle
// does on Windows.
void writeStartUpDebugLine(QWidget& control)
{
    writeDebugLine(std::string(kStartUpDebugLinePrefix) + toStdString(control.objectName()) + "/"
                   + std::to_string(static_cast<unsigned long long>(control.winId())));
}

} // namespace brindle
