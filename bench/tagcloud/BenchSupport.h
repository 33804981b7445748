// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the drawing benchmarks share: their application object and their tag names.

#include <cstddef>
#include <string>
#include <vector>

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

// Tag names of the lengths a real account has, from a short word up to a nested path.
inline std::vector<std::string> benchTagNames(int count)
{
    const std::vector<std::string> words{"robotics", "garden",  "tax",      "recipes", "travel", "photography",
                                         "invoices", "reading", "projects", "health",  "music",  "house"};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string name = words[static_cast<std::size_t>(i) % words.size()];
        if (i % 3 == 1)
            name.append("/").append(words[static_cast<std::size_t>(i * 7) % words.size()]);
        if (i % 5 == 2)
            name.append(" ").append(std::to_string(2000 + i));
        names.push_back(name);
    }
    return names;
}

} // namespace brindle
