#include "common/gui/GuardedApplication.h"

#include <exception>

#include "common/gui/MessageBox.h"
#include "common/gui/QtBridge.h"

namespace brindle {

TGuardedApplication::TGuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentError();
    }
    return false;
}

void TGuardedApplication::showCurrentError()
{
    try {
        throw;
    } catch (const std::exception& error) {
        showErrorDialog(toQString(error.what()));
    } catch (...) {
        showErrorDialog(QStringLiteral("An unknown error occurred."));
    }
}

void TGuardedApplication::showErrorDialog(const QString& message)
{
    MessageBox::critical(message);
}

} // namespace brindle
