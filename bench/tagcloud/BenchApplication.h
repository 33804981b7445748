#pragma once

#include <QtGlobal>

namespace brindle {

// Fonts, painting and widgets need one application object (a QGuiApplication or a
// QApplication); benchmarks run without a display. It lives until the process ends: destroying
// it among the other statics at exit would outlive Qt's own.
template <class TApplication>
void ensureBenchApplication()
{
    static TApplication* app = nullptr;
    if (app)
        return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "brindle-bench";
    static char* argv[] = {name, nullptr};
    app = new TApplication(argc, argv);
}

} // namespace brindle
