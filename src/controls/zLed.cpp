// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/zLed.h"

#include <algorithm>
#include <array>

#include <QEnterEvent>
#include <QPainter>
#include <QTimer>

#include "common/CheckedMath.h"
#include "common/gui/QtBridge.h"
#include "controls/LedRaster.h"

namespace brindle {

namespace {

constexpr TColor rgb(unsigned r, unsigned g, unsigned b)
{
    return r | (g << 8) | (b << 16);
}

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kSilver = qRgb(192, 192, 192);
constexpr QRgb kGray = qRgb(128, 128, 128);
constexpr QRgb kWhite = qRgb(255, 255, 255);

struct TLightColors
{
    TColor lit;
    TColor dark;
};

// Indexed by LedColorType; lctUser starts from red before its handlers see it.
constexpr std::array<TLightColors, lctUser + 1> kLightColors{{
    {rgb(255, 0, 0), rgb(128, 0, 0)},
    {rgb(0, 0, 255), rgb(0, 0, 128)},
    {rgb(0, 255, 0), rgb(0, 128, 0)},
    {rgb(255, 255, 0), rgb(128, 128, 0)},
    {rgb(255, 0, 255), rgb(128, 0, 128)},
    {rgb(192, 192, 192), rgb(0, 0, 0)},
    {rgb(0, 255, 255), rgb(0, 128, 128)},
    {rgb(255, 255, 255), rgb(128, 128, 128)},
    {rgb(255, 0, 0), rgb(128, 0, 0)},
}};

const QImage& steelTile()
{
    static const QImage tile = CreateSteel();
    return tile;
}

// The sizes every drawing step is made of, in the picture's own pixels. F grows with the
// control's width alone, in steps of 17 pixels; a picture drawn for a screen with `scale`
// device pixels to a pixel has everything `scale` times as large, F included, so that it
// looks the same there, only sharper.
struct TLedMetrics
{
    int w;
    int h;
    int f;
    int half;
    int cx;
    int cy;

    static TLedMetrics of(QSize pixels, int logicalWidth, qreal scale)
    {
        const int f = std::max(qRound(std::clamp(logicalWidth / 17, 1, 6) * scale), 1);
        return {pixels.width(), pixels.height(), f, std::max(f / 2, 1), pixels.width() / 2, pixels.height() / 2};
    }
};

// The steel tile enlarged to whole device pixels, so that its dots keep their size.
QImage scaledTile(const QImage& tile, qreal scale)
{
    const int factor = std::max(qRound(scale), 1);
    return factor == 1 ? tile : tile.scaled(tile.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

using TBox = TLedRaster::TBox;

// The gleam on the inner circle, shared by both round styles.
void drawGleam(TLedRaster& r, const TLedMetrics& m)
{
    const int f = m.f;
    const TBox inner{4 * f, 4 * f, m.w - 4 * f, m.h - 4 * f};
    r.setPen(kGray, m.half);
    r.arc(inner, {m.w - 4 * f, m.h - 2 * f}, {m.w - 4 * f, m.h - 9 * f});
    r.setPenColor(kWhite);
    r.arc(inner, {8 * f, 0}, {7 * f, 9 * f});
    r.setPenColor(kSilver);
    r.arc(inner, {8 * f, 0}, {7 * f, 8 * f});
}

void drawSimpleRound(TLedRaster& r, const TLedMetrics& m)
{
    r.ellipse({0, 0, m.w, m.h});
    drawGleam(r, m);
}

void drawRound(TLedRaster& r, const TLedMetrics& m)
{
    const int f = m.f;
    const TBox ring{f, f, m.w - f, m.h - f};
    r.ellipse({0, 0, m.w, m.h});
    r.setPenColor(kSilver);
    r.ellipse(ring);
    r.setPenColor(kGray);
    r.arc(ring, {f, m.h - f}, {m.w - f, f});
    r.setPenColor(kBlack);
    r.ellipse({2 * f, 2 * f, m.w - 2 * f, m.h - 2 * f});
    // The four notches: top, bottom, left, right.
    r.arc(ring, {m.cx + 3 * f, f}, {m.cx - 3 * f, f});
    r.arc(ring, {m.cx - 3 * f, m.h - f}, {m.cx + 3 * f, m.h - f});
    r.arc(ring, {f, m.cy - 3 * f}, {f, m.cy + 3 * f});
    r.arc(ring, {m.w - f, m.cy + 3 * f}, {m.w - f, m.cy - 3 * f});
    drawGleam(r, m);
}

void drawSquare(TLedRaster& r, const TLedMetrics& m, QRgb light)
{
    const int f = m.f;
    const int w = m.w;
    const int h = m.h;
    r.setBrush(light);
    r.fillBox({0, 0, w, h});
    const std::array<QPoint, 5> outer{{{f - 1, f - 1}, {w - 1, f - 1}, {w - 1, h - 1}, {f - 1, h - 1}, {f - 1, f - 1}}};
    r.polyline(outer);
    const std::array<QPoint, 5> inner{{{3 * f - 1, 3 * f - 1},
                                       {w - 2 * f - 1, 3 * f - 1},
                                       {w - 2 * f - 1, h - 2 * f - 1},
                                       {3 * f - 1, h - 2 * f - 1},
                                       {3 * f - 1, 3 * f - 1}}};
    r.polyline(inner);
    r.setPenColor(kSilver);
    const std::array<QPoint, 3> lit{{{2 * f - 1, h - f - 1}, {2 * f - 1, 2 * f - 1}, {w - 2 * f + 1, 2 * f - 1}}};
    r.polyline(lit);
    r.setPenColor(kGray);
    const std::array<QPoint, 3> shade{{{w - f - 1, 3 * f - 1}, {w - f - 1, h - f - 1}, {2 * f - 1, h - f - 1}}};
    r.polyline(shade);
    r.setBrush(kGray);
    r.fillBox({w - 4 * f, h - 4 * f, w - 6 * f, h - 5 * f});
    r.fillBox({w - 7 * f, h - 4 * f, w - 9 * f, h - 5 * f});
    r.setBrush(kWhite);
    r.fillBox({4 * f, 4 * f, 6 * f, 5 * f});
    r.setBrush(kSilver);
    r.fillBox({7 * f, 4 * f, 9 * f, 5 * f});
}

} // namespace

QImage CreateSteel()
{
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, x % 2 == 1 && y % 2 == 1 ? kWhite : kSilver);
    return tile;
}

TzLed::TzLed(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(17, 17);
}

TzLed::~TzLed()
{
    destroyBlinkTimer();
}

void TzLed::SetSteel(bool value)
{
    m_steelLook = value;
    update();
}

void TzLed::WriteLedColor(LedColorType value)
{
    m_ledColor = value;
    repaint();
}

void TzLed::writeLedOn(bool value)
{
    if (value == m_ledOn)
        return;
    m_ledOn = value;
    repaint();
    emit OnChange();
}

void TzLed::SetBlink(bool value)
{
    if (value == m_blink)
        return;
    destroyBlinkTimer();
    m_blink = value;
    if (m_blink)
        createBlinkTimer();
    repaint();
}

void TzLed::SetInterval(std::int32_t value)
{
    if (value == m_interval)
        return;
    destroyBlinkTimer();
    m_interval = value;
    if (m_blink)
        createBlinkTimer();
    repaint();
}

void TzLed::SetStyle(LedStyleType value)
{
    if (value == m_ledStyle)
        return;
    m_ledStyle = value;
    update();
}

void TzLed::createBlinkTimer()
{
    if (m_interval < 0)
        raiseRangeError();
    m_blinkTimer = std::make_unique<QTimer>(this);
    m_blinkTimer->setInterval(m_interval);
    connect(m_blinkTimer.get(), &QTimer::timeout, this, [this] { DoTheBlink(m_blinkTimer.get()); });
    // A zero interval would make QTimer fire whenever the event loop is idle; here it means
    // "never".
    if (m_interval > 0)
        m_blinkTimer->start();
}

void TzLed::destroyBlinkTimer()
{
    m_blinkTimer.reset();
}

void TzLed::DoTheBlink(QObject*)
{
    writeLedOn(!m_ledOn);
}

void TzLed::DoThePulse(QObject*)
{
    writeLedOn(false);
    destroyBlinkTimer();
}

QRgb TzLed::lightColor()
{
    const TLightColors& colors = kLightColors.at(m_ledColor);
    TColor color = m_ledOn ? colors.lit : colors.dark;
    if (m_ledColor == lctUser) {
        const zcGetColor& handler = m_ledOn ? OnGetOnColor : OnGetOffColor;
        if (handler)
            handler(*this, color);
    }
    return toQColor(color).rgb();
}

QRgb TzLed::backgroundColor() const
{
    const QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    return owner->palette().color(QPalette::Window).rgb();
}

QImage TzLed::drawLedImage(qreal scale)
{
    QImage image((QSizeF(size()) * scale).toSize(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(scale);
    const TLedMetrics metrics = TLedMetrics::of(image.size(), width(), scale);
    const QRgb light = lightColor();
    TLedRaster raster(image);
    if (m_steelLook) {
        raster.fillBoxTiled({0, 0, metrics.w, metrics.h}, scaledTile(steelTile(), scale));
    } else {
        raster.setBrush(backgroundColor());
        raster.fillBox({0, 0, metrics.w, metrics.h});
    }
    raster.setBrush(light);
    raster.setPen(kBlack, metrics.f);
    switch (m_ledStyle) {
    case lstRound:
        drawRound(raster, metrics);
        break;
    case lstSimpleRound:
        drawSimpleRound(raster, metrics);
        break;
    case lstSquare:
        drawSquare(raster, metrics, light);
        break;
    }
    return image;
}

void TzLed::Paint()
{
    // On a screen with more device pixels than pixels the light is drawn at the device's
    // resolution, so that it stays sharp. The ratio is the painted device's: a widget rendered
    // into an image takes the image's.
    {
        QPainter painter(this);
        painter.drawImage(0, 0, drawLedImage(painter.device()->devicePixelRatioF()));
    }
    emit OnPaint();
}

void TzLed::paintEvent(QPaintEvent*)
{
    Paint();
}

void TzLed::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit OnMouseEnter();
}

void TzLed::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit OnMouseLeave();
}

} // namespace brindle
