// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QtGlobal>

namespace brindle {

// A window's outer place and size as stored: any numbers a settings file may hold.
struct TStoredFrame
{
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;
};

// Where a window with the stored outer frame goes so that the user can reach it: where it is,
// when enough of its title strip lies on one of the screens' available areas; otherwise onto
// the screen nearest to it (a monitor it was on may have been unplugged). A window larger than
// its screen is shrunk to the screen and placed on it whole.
QRect placeOnVisibleScreen(const TStoredFrame& stored, const QList<QRect>& availableAreas);

// Where the window's designed frame goes on a first start: whole on the screen it is nearest
// to, shrunk to that screen when larger (a small or scaled screen).
QRect placeWholeOnScreen(const QRect& frame, const QList<QRect>& availableAreas);

} // namespace brindle
