// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/zAnimate.h"

#include "common/gui/QtBridge.h"
#include "controls/ButtonCanvas.h"

namespace brindle {

// EndColor starts as the palette's Button colour, and ColorSet builds the steps at once, because
// PaintFace reads m_gradient and never rebuilds it.
TzGradBtn::TzGradBtn(QWidget* parent)
    : TzColorBtn(parent)
    , m_endColor(toTColor(palette().color(QPalette::Button)))
{
    ColorSet();
}

void TzGradBtn::SetFillType(gradType fillType)
{
    m_fillType = fillType;
    ColorSet();
    update();
}

void TzGradBtn::SetEndColor(TColor color)
{
    m_endColor = color;
    ColorSet();
    update();
}

// Bands is read only while painting and the steps depend on the two colours alone, so no ColorSet
// is needed here.
void TzGradBtn::SetBands(std::int32_t bands)
{
    m_bands = bands;
    update();
}

// The base sets Color first, so that ColorSet reads the new start colour.
void TzGradBtn::SetColor(TColor color)
{
    TzColorBtn::SetColor(color);
    ColorSet();
}

void TzGradBtn::ColorSet()
{
    m_gradient = gradientSteps(Color(), m_endColor);
}

void TzGradBtn::PaintFace(QImage& image, std::int32_t o) const
{
    // Equal colours give the plain face.
    if (Color() == m_endColor) {
        TzColorBtn::PaintFace(image, o);
        return;
    }
    switch (m_fillType) {
    case gVert:
        paintVerticalBands(image, m_bands, m_gradient, o);
        break;
    case gHorz:
        paintHorizontalBands(image, m_bands, m_gradient, o);
        break;
    case gCenter:
        paintCentreBands(image, m_bands, m_gradient, o);
        break;
    // These fills paint nothing, so the face stays the Window colour composeImage filled in.
    case gTopLeftBottomRight:
    case gTopRightBottomLeft:
    case gDiagLeft:
    case gDiagRight:
        break;
    }
}

} // namespace brindle
