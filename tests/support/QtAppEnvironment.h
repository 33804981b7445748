// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace brindle {

// Fonts, painting and widgets need one application object for the whole test run; this
// environment makes it (a QGuiApplication or a QApplication), offscreen unless the run says
// otherwise. Register it with ::testing::AddGlobalTestEnvironment.
template <class TApplication>
class QtAppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<TApplication>(m_argc, m_argv.data());
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "brindle-test";
    std::vector<char*> m_argv{m_name, nullptr};
    std::unique_ptr<TApplication> m_app;
};

} // namespace brindle
