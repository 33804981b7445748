// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QImage>
#include <QWidget>

#include "common/Types.h"

class QTimer;

namespace brindle {

enum LedColorType : std::uint8_t
{
    lctRed,
    lctBlue,
    lctGreen,
    lctyellow,
    lctMangenta,
    lctGrey,
    lctCyan,
    lctWhite,
    lctUser
};

enum LedStyleType : std::uint8_t
{
    lstRound,
    lstSquare,
    lstSimpleRound
};

class TzLed;

// Lets the owner choose the colour of an lctUser light: the handler gets the table colour in
// TheColor and may change it. A plain callable rather than a signal, because the LED needs the
// one answer synchronously while it paints, and a signal may have any number of receivers.
using zcGetColor = std::function<void(TzLed& Sender, TColor& TheColor)>;

// The 8 x 8 background tile of steel-look LEDs: silver, with white where x and y are both odd.
QImage CreateSteel();

// A small light showing on or off, which can blink by itself. It is opaque: it paints its whole
// rectangle from an image of its own size, with the parent's background colour (its palette's
// Window colour) or the steel tile around the light.
//
// The lit state is Enabled()/writeLedOn(); QWidget's own enabled state is left alone, so a
// disabled LED still shows its light.
class TzLed : public QWidget
{
    Q_OBJECT

public:
    explicit TzLed(QWidget* parent = nullptr);
    ~TzLed() override;

    bool SteelLook() const { return m_steelLook; }
    void SetSteel(bool value);

    LedColorType LEDColor() const { return m_ledColor; }
    // Repaints even when the colour is unchanged: an lctUser handler may answer differently.
    void WriteLedColor(LedColorType value);

    bool Enabled() const { return m_ledOn; }
    void writeLedOn(bool value);

    bool Blink() const { return m_blink; }
    // Raises "Range check error" when blinking starts with a negative BlinkInterval; Blink is
    // then true but no timer runs, until a valid interval is set.
    void SetBlink(bool value);

    std::int32_t BlinkInterval() const { return m_interval; }
    // Milliseconds; 0 makes a timer that never ticks. Raises "Range check error" for a negative
    // interval while blinking (the interval is kept, the old timer is gone).
    void SetInterval(std::int32_t value);

    LedStyleType LedStyle() const { return m_ledStyle; }
    void SetStyle(LedStyleType value);

    zcGetColor OnGetOnColor;
    zcGetColor OnGetOffColor;

    // The LED's picture at its current size and state, as Paint copies it to the screen, drawn
    // with `scale` device pixels to a pixel (the image carries that ratio). The scale factor F
    // follows the width in pixels, not in device pixels: at scale 2 every line is twice as
    // wide. Calls OnGetOnColor or OnGetOffColor for an lctUser light.
    QImage drawLedImage(qreal scale = 1.0);

    // Draws drawLedImage() on the widget and fires OnPaint; only valid inside a paint event.
    virtual void Paint();
    // A blink timer's tick: toggles the lit state.
    virtual void DoTheBlink(QObject* Sender);
    // Puts the light out and stops the blink timer; Blink keeps its value.
    virtual void DoThePulse(QObject* Sender);

signals:
    void OnMouseEnter();
    void OnMouseLeave();
    void OnChange();
    void OnPaint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void createBlinkTimer();
    void destroyBlinkTimer();
    QRgb lightColor();
    QRgb backgroundColor() const;

    bool m_steelLook = false;
    LedColorType m_ledColor = lctRed;
    bool m_ledOn = false;
    bool m_blink = false;
    std::unique_ptr<QTimer> m_blinkTimer;
    std::int32_t m_interval = 500;
    LedStyleType m_ledStyle = lstRound;
};

} // namespace brindle
