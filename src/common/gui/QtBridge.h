// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <QColor>
#include <QString>

#include "common/Types.h"

namespace brindle {

// The few conversions every Qt target needs between core's types and Qt's: core strings are
// UTF-8 bytes, core colours are colour references (blue, green, red from high to low).

QString toQString(std::string_view utf8);
std::string toStdString(const QString& text);

QColor toQColor(TColor color);
TColor toTColor(const QColor& color);

// Whether a GUI platform can open a window here: offscreen and other headless platforms count
// as displays, an X11 or Wayland session needs its socket variable.
bool isDisplayAvailable();

} // namespace brindle
