#pragma once

#include <QList>
#include <QRect>

namespace brindle {

// Where a window with the outer rectangle `frame` goes so that the user can reach it: where it
// is, when enough of its title strip lies on one of the screens' available areas; otherwise
// onto the screen nearest to it (a monitor it was on may have been unplugged), shrunk to fit
// that screen when it is larger.
QRect placeOnVisibleScreen(const QRect& frame, const QList<QRect>& availableAreas);

} // namespace brindle
