// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/QtBridge.h"

#include <cstdlib>

namespace brindle {

QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toStdString(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QColor toQColor(TColor color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

TColor toTColor(const QColor& color)
{
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8)
        | (static_cast<TColor>(color.blue()) << 16);
}

#ifndef _WIN32
namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace
#endif

bool isDisplayAvailable()
{
#ifdef _WIN32
    // Every Windows session has a desktop.
    return true;
#else
    // An explicit platform (offscreen, minimal, vnc, ...) decides for itself; the default one
    // needs a running X11 or Wayland session, which Qt would otherwise abort on.
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
#endif
}

} // namespace brindle
