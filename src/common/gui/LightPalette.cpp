// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/LightPalette.h"

#include <iterator>

#include <QColor>

namespace brindle {

namespace {

// Each role's colour when the control is active or inactive, and when it is disabled: the
// light look Qt's own Fusion style has on a light desktop.
struct TRoleColours
{
    // The role these colours are set for.
    QPalette::ColorRole role;
    // Used for both the Active and the Inactive group.
    QColor normal;
    QColor disabled;
};

} // namespace

QPalette lightPalette()
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor grey(239, 239, 239);
    const QColor greyedOut(190, 190, 190);
    // The table lists 21 roles; the static_assert below stops the build if that count differs from
    // QPalette::NColorRoles.
    const TRoleColours roles[] = {
        {QPalette::WindowText, black, greyedOut},
        {QPalette::Button, grey, grey},
        {QPalette::Light, white, white},
        {QPalette::Midlight, QColor(202, 202, 202), QColor(202, 202, 202)},
        {QPalette::Dark, QColor(159, 159, 159), greyedOut},
        {QPalette::Mid, QColor(184, 184, 184), QColor(184, 184, 184)},
        {QPalette::Text, black, greyedOut},
        {QPalette::BrightText, white, white},
        {QPalette::ButtonText, black, greyedOut},
        {QPalette::Base, white, grey},
        {QPalette::Window, grey, grey},
        {QPalette::Shadow, QColor(118, 118, 118), QColor(177, 177, 177)},
        {QPalette::Highlight, QColor(48, 140, 198), QColor(145, 145, 145)},
        {QPalette::HighlightedText, white, white},
        {QPalette::Link, QColor(0, 0, 255), QColor(0, 0, 255)},
        {QPalette::LinkVisited, QColor(255, 0, 255), QColor(255, 0, 255)},
        {QPalette::AlternateBase, QColor(247, 247, 247), QColor(247, 247, 247)},
        {QPalette::NoRole, black, black},
        {QPalette::ToolTipBase, QColor(255, 255, 220), QColor(255, 255, 220)},
        {QPalette::ToolTipText, black, black},
        {QPalette::PlaceholderText, QColor(0, 0, 0, 128), QColor(0, 0, 0, 128)},
    };
    // Checks only the count of entries, not that each role appears once.
    static_assert(std::size(roles) == QPalette::NColorRoles, "every role has its colours");
    // A default palette starts out from the application's, which follows the desktop: the loop
    // below overwrites every role in every group, so none of it shows.
    QPalette palette;
    for (const TRoleColours& colours : roles) {
        // Active and Inactive get the same colours, so a control keeps the same look when its
        // window loses focus.
        palette.setColor(QPalette::Active, colours.role, colours.normal);
        palette.setColor(QPalette::Inactive, colours.role, colours.normal);
        palette.setColor(QPalette::Disabled, colours.role, colours.disabled);
    }
    return palette;
}

} // namespace brindle
