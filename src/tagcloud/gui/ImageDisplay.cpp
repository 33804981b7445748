// SPDX-License-Identifier: GPL-3.0-or-later
#include "tagcloud/gui/ImageDisplay.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace brindle {

TImageDisplay::TImageDisplay(QWidget* parent)
    : QWidget(parent)
{
    // Mouse tracking delivers moves with no button held, and strong focus lets both a click and
    // Tab give the display the keys.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel, with white or the picture, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImageDisplay::setPlaceholderText(const QString& text)
{
    // An unchanged text causes no repaint.
    if (m_placeholderText == text)
        return;
    m_placeholderText = text;
    update();
}

void TImageDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A null picture shows as plain white.
    if (m_picture.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(rect(), m_picture);
    if (!m_placeholderText.isEmpty()) {
        painter.setPen(Qt::black);
        // The text wraps inside an inset of 24 pixels at the sides and 16 at the top and bottom:
        // on a 200 x 100 display it gets 152 x 68.
        painter.drawText(rect().adjusted(24, 16, -24, -16), Qt::AlignCenter | Qt::TextWordWrap, m_placeholderText);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The frame sits one pixel inside the edge.
        option.rect = rect().adjusted(1, 1, -1, -1);
        option.backgroundColor = Qt::white;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TImageDisplay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Emitted after the base handling, so a receiver reading size() gets the new size.
    emit resized();
}

void TImageDisplay::enterEvent(QEnterEvent* event)
{
    // Set from the event's position rather than assumed true.
    m_pointerInside = rect().contains(event->position().toPoint());
    QWidget::enterEvent(event);
}

void TImageDisplay::leaveEvent(QEvent* event)
{
    m_pointerInside = false;
    QWidget::leaveEvent(event);
}

// While a button is held the display keeps getting the moves, also from outside it.
void TImageDisplay::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A move from outside during a drag clears the flag, and the coordinates sent may be negative
    // or beyond the size.
    m_pointerInside = rect().contains(p);
    emit mouseMoved(event->modifiers(), p.x(), p.y());
}

void TImageDisplay::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    emit mousePressed(event->button(), event->modifiers(), p.x(), p.y());
}

void TImageDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    emit mouseReleased(event->button(), event->modifiers(), p.x(), p.y());
}

// The steering keys go to the owner; every other key goes on to the parent as usual.
void TImageDisplay::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepted here, so these keys never reach the parent.
        emit keyPressed(event->key(), event->modifiers());
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// The focus frame comes and goes with the focus.
void TImageDisplay::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TImageDisplay::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace brindle
