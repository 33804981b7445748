// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/zAnimate.h"

#include <string>

#include <QPainter>

#include "common/BrindleError.h"
#include "common/gui/FocusRect.h"
#include "common/gui/QtBridge.h"
#include "controls/ButtonCanvas.h"

// How a TzColorBtn paints itself; the behaviour is in zAnimate.cpp.

namespace brindle {

namespace {

constexpr int kCaptionMargin = 5;
constexpr qsizetype kMaxCaptionLength = 255;

QRgb toRgb(TColor color)
{
    return toQColor(color).rgb();
}

// The caption is drawn from at most its first 255 characters; a surrogate pair is never split.
QString drawnCaption(const QString& caption)
{
    if (caption.size() <= kMaxCaptionLength)
        return caption;
    qsizetype length = kMaxCaptionLength;
    if (caption[length - 1].isHighSurrogate())
        --length;
    return caption.left(length);
}

} // namespace

void TzColorBtn::PaintFace(QImage& image, std::int32_t /*o*/) const
{
    fillBox(image, 0, 0, image.width(), image.height(), toRgb(m_color));
}

void TzColorBtn::paintBevel(QImage& image, std::int32_t d) const
{
    const std::int32_t wm = image.width() - 1;
    const std::int32_t hm = image.height() - 1;
    const QRgb shadow = toRgb(m_shadowColor);
    const QRgb light = toRgb(m_highLightColor);
    const QRgb black = qRgb(0, 0, 0);
    drawPolyline(image, {{d, hm - d}, {d, d}, {wm - d, d}}, shadow);
    drawPolyline(image, {{wm - d - 1, d + 1}, {wm - d - 1, hm - d - 1}, {d, hm - d - 1}}, shadow);
    drawPolyline(image, {{d + 1, hm - d}, {d + 1, d + 1}, {wm - d, d + 1}}, m_down ? black : light);
    drawPolyline(image, {{wm - d, -d}, {wm - d, hm - d}, {d, hm - d}}, m_down ? light : black);
}

// Centring and bottom placement are single-line placements: a caption of several lines
// starts at the top whatever HorzAlign says.
int TzColorBtn::captionFlags() const
{
    int flags = Qt::TextShowMnemonic;
    flags |= static_cast<int>(m_alignment & Qt::AlignHorizontal_Mask);
    if (m_multipleLines)
        return flags | Qt::AlignTop | (m_wordWrap ? Qt::TextWordWrap : 0);
    flags |= Qt::TextSingleLine;
    switch (m_horzAlign) {
    case zbha_Center:
        flags |= Qt::AlignVCenter;
        break;
    case zbha_Top:
        flags |= Qt::AlignTop;
        break;
    case zbha_Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    return flags;
}

void TzColorBtn::paintCaption(QImage& image) const
{
    QPainter painter(&image);
    paintCaption(painter);
}

void TzColorBtn::paintCaption(QPainter& painter) const
{
    QRect box(kCaptionMargin, kCaptionMargin, width() - 2 * kCaptionMargin, height() - 2 * kCaptionMargin);
    if (box.isEmpty())
        return;
    QFont captionFont = font();
    if (m_defaultLook == dlBold)
        captionFont.setBold(isMarked());
    painter.setFont(captionFont);
    const QString text = drawnCaption(m_caption);
    const int flags = captionFlags();
    if (isEnabled()) {
        if (m_down)
            box.translate(1, 1);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(box, flags, text);
    } else {
        painter.setPen(Qt::white);
        painter.drawText(box.translated(1, 1), flags, text);
        painter.setPen(QColor(128, 128, 128));
        painter.drawText(box, flags, text);
    }
}

QImage TzColorBtn::PaintImage() const
{
    return composeImage(true);
}

QImage TzColorBtn::composeImage(bool withCaption) const
{
    const std::int32_t w = width();
    const std::int32_t h = height();
    QImage image(w, h, QImage::Format_RGB32);
    // What no step paints (the last column and row of a flat gradient) shows the background.
    image.fill(palette().color(QPalette::Window));
    const std::int32_t o = m_down ? 1 : 0;
    const std::int32_t d = m_defaultLook == dlFrame && isMarked() ? 1 : 0;
    PaintFace(image, o);
    if (!m_flat || (m_hovered && isEnabled()) || m_held || m_down)
        paintBevel(image, d);
    if (d == 1)
        drawPolyline(image, {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}}, qRgb(0, 0, 0));
    if (withCaption)
        paintCaption(image);
    if (hasFocus() && isEnabled() && m_showFocus)
        drawFocusRect(image, d + 3, d + 3, w - d - 3, h - d - 3);
    return image;
}

// A paint handler must not throw through Qt's painting: the face's error is raised again from
// the event loop, where the application's handler reports it, and the button shows its
// background meanwhile.
void TzColorBtn::raiseLater(const char* message)
{
    QMetaObject::invokeMethod(
        this, [text = std::string(message)] { throw EBrindleError(text); }, Qt::QueuedConnection);
}

void TzColorBtn::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    try {
        // The face is a picture of pixels; on a screen with more device pixels than pixels it
        // is enlarged, and the caption is drawn over it at the device's resolution, sharp.
        const bool sharpCaption = devicePixelRatioF() > 1.0;
        painter.drawImage(0, 0, composeImage(!sharpCaption));
        if (sharpCaption)
            paintCaption(painter);
    } catch (const EBrindleError& error) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        raiseLater(error.what());
        return;
    }
    emit OnPaint();
}

} // namespace brindle
