// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace brindle {

// The viewer's display: shows its picture stretched to its own size, takes the keyboard focus
// (with a visible focus frame) and hands the mouse and the keys to its owner by signals.
class TImageDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit TImageDisplay(QWidget* parent = nullptr);

    QImage& picture() { return m_picture; }
    // The display's size in device pixels: the picture is made this large, so that on a screen
    // with two device pixels to a pixel the cloud is drawn sharp rather than enlarged.
    QSize pixelSize() const { return (QSizeF(size()) * devicePixelRatioF()).toSize(); }
    const QImage& picture() const { return m_picture; }

    // A text shown across the display while it has nothing else to show (none by default).
    void setPlaceholderText(const QString& text);
    const QString& placeholderText() const { return m_placeholderText; }

    // Whether the pointer is over the display as the display's own pointer events tell it: it
    // entered and has not left, and its last move was inside. A Wayland client learns the
    // pointer's place only this way, over its own surfaces.
    bool isPointerInside() const { return m_pointerInside; }

signals:
    void mouseMoved(Qt::KeyboardModifiers shift, int x, int y);
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void keyPressed(int key, Qt::KeyboardModifiers shift);
    // The display has a new size; its picture is still the old one.
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QImage m_picture;
    QString m_placeholderText;
    bool m_pointerInside = false;
};

} // namespace brindle
