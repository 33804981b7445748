/*
 * A widget that draws the motion light as a dot, bright or dark green as writeLedOn last set it.
 */
#include "tagcloud/MotionLed.h"

#include <QPainter>

namespace brindle {

TMotionLed::TMotionLed(QWidget* parent)
    : QWidget(parent)
{
}

void TMotionLed::writeLedOn(bool value)
{
    m_lit = value;
    // This only schedules a repaint; paintEvent reads m_lit when it runs.
    update();
}

void TMotionLed::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(m_lit ? QColor(0, 200, 0) : QColor(0, 64, 0));
    painter.drawEllipse(rect().adjusted(1, 1, -2, -2));
}

} // namespace brindle
