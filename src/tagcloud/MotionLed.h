#pragma once

#include <QWidget>

namespace brindle {

// The motion light's stand-in until the LED control joins the build: the three things the
// viewer asks of a light (its colour, its lit state, its blinking), drawn as a plain dot.
enum LedColorType
{
    lctGreen
};

class TMotionLed : public QWidget
{
public:
    explicit TMotionLed(QWidget* parent = nullptr);

    void WriteLedColor(LedColorType) { }
    bool Enabled() const { return m_lit; }
    void writeLedOn(bool value);
    bool Blink() const { return m_blink; }
    void SetBlink(bool value) { m_blink = value; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_lit = false;
    bool m_blink = false;
};

} // namespace brindle
