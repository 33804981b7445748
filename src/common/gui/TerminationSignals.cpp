// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/TerminationSignals.h"

#include <QApplication>

#include "common/gui/GuardedApplication.h"

namespace brindle {

void TTerminationSignals::closeWindows()
{
    // Nobody may be there to answer a dialog: what fails while closing is reported on stderr.
    TGuardedApplication::beginEnding();
    QApplication::closeAllWindows();
    // A window that refused to close (none of Brindle's does) still ends with the program.
    QCoreApplication::exit(TGuardedApplication::hadErrorWhileEnding() ? 1 : 0);
}

} // namespace brindle
