// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "common/Types.h"
#include "controls/GradientFill.h"

class QPainter;
class QShortcut;

namespace brindle {

// How the focused or default button is marked: a bold caption, a black frame, or not at all.
enum TzcDefLook
{
    dlBold,
    dlFrame,
    dlNone
};

// Despite its name it places the caption vertically.
enum zbHorzAlign
{
    zbha_Center,
    zbha_Top,
    zbha_Bottom
};

// The diagonal fills paint no face.
enum gradType
{
    gHorz,
    gVert,
    gCenter,
    gTopLeftBottomRight,
    gTopRightBottomLeft,
    gDiagLeft,
    gDiagRight
};

// A push button that paints its whole face itself: the face, a bevel, the caption, the focus
// rectangle. It behaves like a dialog's push button:
//
// - The left mouse button presses it; moving out while holding shows it up again, and the
//   release clicks only when it is inside. A double click gives one click, then doubleClicked.
// - Space presses it and the Space release clicks, unless the mouse holds it.
// - Enter clicks the focused button; Enter anywhere else in the window clicks the active button
//   (the focused TzColorBtn, else the Default one), Escape clicks a Cancel button, unless the
//   control with the focus takes the key itself (an editor that wants Enter does).
// - The accelerator ('&' before a character of the caption) answers to Alt+character anywhere
//   in the window, and to the bare character when the control with the focus does not take
//   characters (a button, but not a line edit).
// - A click on a button inside a QDialog sets the dialog's result to ModalResult; a non-zero
//   ModalResult also closes a modal dialog with QDialog::done, as a modal form closes.
//
// Colours are colour references. The system colours of the defaults (button face, highlight,
// shadow) are taken from the widget's palette when the button is made: Button, Light and Dark.
class TzColorBtn : public QWidget
{
    Q_OBJECT

public:
    explicit TzColorBtn(QWidget* parent = nullptr);
    ~TzColorBtn() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    // ShowFocus: whether the focused button shows the dotted focus rectangle.
    bool GetFocusRect() const { return m_showFocus; }
    void SetFocusRect(bool show);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    bool AutoFocus() const { return m_autoFocus; }
    void SetAutoFocus(bool autoFocus) { m_autoFocus = autoFocus; }
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    TColor HighLightColor() const { return m_highLightColor; }
    void SetHighLightColor(TColor color);
    TColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(TColor color);
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool cancel) { m_cancel = cancel; }
    std::int32_t ModalResult() const { return m_modalResult; }
    void SetModalResult(std::int32_t result) { m_modalResult = result; }
    bool MultipleLines() const { return m_multipleLines; }
    void SetMultipleLines(bool multipleLines);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wordWrap);
    // Centre and bottom place a single-line caption; with MultipleLines it starts at the top.
    zbHorzAlign HorzAlign() const { return m_horzAlign; }
    void SetHorzAlign(zbHorzAlign align);
    TzcDefLook DefaultLook() const { return m_defaultLook; }
    void SetDefaultLook(TzcDefLook look);
    TColor Color() const { return m_color; }
    virtual void SetColor(TColor color);

    // The state the behaviour keeps: acting as the window's default button, pressed look,
    // held by the mouse, pointer over a flat button.
    bool Active() const { return m_active; }
    bool IsDown() const { return m_down; }
    bool IsHeld() const { return m_held; }
    bool IsHovered() const { return m_hovered; }

    // Clicks as the user does: the button shows up, the dialog's result is set, clicked fires.
    void Click();
    // Whether the button is to look like the window's default button.
    virtual void SetButtonStyle(bool isDefault);
    // The whole face as it is painted now, width() x height(). Raises what the face raises: a
    // gradient with no band at all or a centred gradient with no room for a step.
    QImage PaintImage() const;

    QSize sizeHint() const override;

signals:
    void clicked();
    void doubleClicked();
    void OnPaint();
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    // Paints the face under the bevel; o is 1 while the button is down. A plain colour button
    // fills the whole image with Color.
    virtual void PaintFace(QImage& image, std::int32_t o) const;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool clickAndSurvive();
    bool canFocus() const;
    bool hasPopupMenu() const;
    bool isInside(const QPointF& position) const;
    bool isMarked() const;
    void pressLeft(const QPointF& position);
    void mouseEntered();
    void mouseLeft();
    void reevaluateHover();
    void formFocusChanged(QWidget* focused);
    void watchForm();
    bool handleFormKey(const QKeyEvent& key);
    void raiseLater(const char* message);

    void paintBevel(QImage& image, std::int32_t d) const;
    void paintCaption(QImage& image) const;
    void paintCaption(QPainter& painter) const;
    QImage composeImage(bool withCaption) const;
    int captionFlags() const;
    void setAndRepaint(bool& field, bool value);

    QString m_caption;
    QShortcut* m_accelerator = nullptr;
    QPointer<QWidget> m_form;
    QMetaObject::Connection m_focusConnection;

    bool m_showFocus = true;
    bool m_flat = false;
    bool m_hovered = false;
    bool m_autoFocus = false;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    TColor m_highLightColor = clWhite;
    TColor m_shadowColor = clBlack;
    bool m_default = false;
    bool m_active = false;
    bool m_defaultStyle = false;
    bool m_cancel = false;
    std::int32_t m_modalResult = 0;
    bool m_multipleLines = false;
    bool m_wordWrap = false;
    zbHorzAlign m_horzAlign = zbha_Center;
    TzcDefLook m_defaultLook = dlBold;
    TColor m_color = clWhite;
    bool m_down = false;
    bool m_held = false;
    // A left press began on the button; the release clicks if it is inside.
    bool m_clickPending = false;
};

// A TzColorBtn whose face is a gradient from Color to EndColor in Bands bands, down the face
// (gVert), across it (gHorz) or from the edges inwards (gCenter). When the two colours are
// equal the face is plain.
class TzGradBtn : public TzColorBtn
{
    Q_OBJECT

public:
    explicit TzGradBtn(QWidget* parent = nullptr);

    gradType FillType() const { return m_fillType; }
    void SetFillType(gradType fillType);
    TColor EndColor() const { return m_endColor; }
    void SetEndColor(TColor color);
    std::int32_t Bands() const { return m_bands; }
    void SetBands(std::int32_t bands);
    void SetColor(TColor color) override;

    // Recomputes the gradient's start and steps from Color and EndColor.
    virtual void ColorSet();

protected:
    void PaintFace(QImage& image, std::int32_t o) const override;

private:
    gradType m_fillType = gVert;
    TColor m_endColor = clWhite;
    std::int32_t m_bands = 75;
    TGradientSteps m_gradient;
};

} // namespace brindle
