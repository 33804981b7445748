// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>

namespace brindle {

// A light palette of fixed colours with every role of every colour group set, for controls whose
// designed look is light on any desktop. Nothing in it comes from the platform: a style's
// standard palette follows the desktop's colour scheme (a dark GTK theme makes even Fusion's
// dark), and a palette with a role left unset takes that role from the desktop's.
QPalette lightPalette();

} // namespace brindle
