// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/zAnimate.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>

#include "common/gui/QtBridge.h"
#include "controls/ButtonAccessibility.h"

namespace brindle {

namespace {

constexpr int kInitialWidth = 89;
constexpr int kInitialHeight = 33;
// The character after a single '&' ("&&" is a literal ampersand), or a null character.
QChar acceleratorOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1];
        ++i;
    }
    return {};
}

constexpr Qt::KeyboardModifiers kDialogKeyModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The buttons whose window is `form`: the ones that react when its focus or default changes.
QList<TzColorBtn*> formButtons(QWidget* form)
{
    QList<TzColorBtn*> buttons;
    if (auto* self = qobject_cast<TzColorBtn*>(form))
        buttons.append(self);
    for (TzColorBtn* button : form->findChildren<TzColorBtn*>())
        if (button->window() == form)
            buttons.append(button);
    return buttons;
}

} // namespace

TzColorBtn::TzColorBtn(QWidget* parent)
    : QWidget(parent)
    , m_accelerator(new QShortcut(this))
{
    installButtonAccessibility();
    m_highLightColor = toTColor(palette().color(QPalette::Light));
    m_shadowColor = toTColor(palette().color(QPalette::Dark));
    m_color = toTColor(palette().color(QPalette::Button));
    resize(kInitialWidth, kInitialHeight);
    setFocusPolicy(Qt::StrongFocus);
    // The face covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_accelerator->setContext(Qt::WindowShortcut);
    connect(m_accelerator, &QShortcut::activated, this, [this] {
        if (canFocus())
            Click();
    });
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_focusConnection = connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now != nullptr && now->window() == window())
                formFocusChanged(now);
        });
    watchForm();
}

// QWidget's destructor still moves the focus; by then this is no longer a TzColorBtn.
TzColorBtn::~TzColorBtn()
{
    disconnect(m_focusConnection);
}

// ---- Properties ----

void TzColorBtn::SetCaption(const QString& caption)
{
    m_caption = caption;
    m_accelerator->setKey(QKeySequence::mnemonic(caption));
    update();
}

void TzColorBtn::SetFocusRect(bool show)
{
    m_showFocus = show;
    update();
}

void TzColorBtn::SetFlat(bool flat)
{
    if (m_flat == flat)
        return;
    m_flat = flat;
    reevaluateHover();
    update();
}

void TzColorBtn::SetAlignment(Qt::Alignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    update();
}

void TzColorBtn::SetHighLightColor(TColor color)
{
    if (m_highLightColor == color)
        return;
    m_highLightColor = color;
    update();
}

void TzColorBtn::SetShadowColor(TColor color)
{
    if (m_shadowColor == color)
        return;
    m_shadowColor = color;
    update();
}

void TzColorBtn::SetDefault(bool isDefault)
{
    m_default = isDefault;
    // Every button of the window re-evaluates which one is active now.
    QWidget* form = window();
    QWidget* focused = form->focusWidget();
    for (TzColorBtn* button : formButtons(form))
        button->formFocusChanged(focused);
}

void TzColorBtn::SetMultipleLines(bool multipleLines)
{
    m_multipleLines = multipleLines;
    update();
}

void TzColorBtn::SetWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    update();
}

void TzColorBtn::SetHorzAlign(zbHorzAlign align)
{
    m_horzAlign = align;
    update();
}

void TzColorBtn::SetDefaultLook(TzcDefLook look)
{
    if (m_defaultLook == look)
        return;
    m_defaultLook = look;
    update();
}

void TzColorBtn::SetColor(TColor color)
{
    m_color = color;
    update();
}

QSize TzColorBtn::sizeHint() const
{
    return {kInitialWidth, kInitialHeight};
}

// ---- Clicking and state ----

void TzColorBtn::Click()
{
    m_hovered = false;
    reevaluateHover();
    m_down = false;
    m_held = false;
    repaint();
    if (auto* dialog = qobject_cast<QDialog*>(window())) {
        // Only a modal dialog closes on a result, as only a modal form does.
        if (m_modalResult != 0 && dialog->isModal())
            dialog->done(m_modalResult);
        else
            dialog->setResult(m_modalResult);
    }
    emit clicked();
}

void TzColorBtn::SetButtonStyle(bool isDefault)
{
    if (m_defaultStyle == isDefault)
        return;
    m_defaultStyle = isDefault;
    update();
}

// A clicked() handler may delete the button; whoever goes on afterwards asks first.
bool TzColorBtn::clickAndSurvive()
{
    const QPointer<TzColorBtn> self(this);
    Click();
    return !self.isNull();
}

bool TzColorBtn::canFocus() const
{
    return isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus;
}

bool TzColorBtn::hasPopupMenu() const
{
    return contextMenuPolicy() == Qt::CustomContextMenu
        || (contextMenuPolicy() == Qt::ActionsContextMenu && !actions().isEmpty());
}

// 0 <= x < width, 0 <= y < height.
bool TzColorBtn::isInside(const QPointF& position) const
{
    return position.x() >= 0 && position.x() < width() && position.y() >= 0 && position.y() < height();
}

bool TzColorBtn::isMarked() const
{
    return hasFocus() || m_default;
}

void TzColorBtn::setAndRepaint(bool& field, bool value)
{
    if (field == value)
        return;
    field = value;
    repaint();
}

// The focused TzColorBtn is active; with the focus on any other control the Default one is.
void TzColorBtn::formFocusChanged(QWidget* focused)
{
    auto* focusedButton = qobject_cast<TzColorBtn*>(focused);
    m_active = focusedButton != nullptr ? focusedButton == this : m_default;
    SetButtonStyle(m_active);
    if (!hasFocus()) {
        m_down = false;
        m_held = false;
    }
    reevaluateHover();
    update();
}

// ---- Hover ----

void TzColorBtn::mouseEntered()
{
    if (m_flat && !m_hovered && isEnabled()) {
        m_hovered = true;
        repaint();
    }
    if (m_autoFocus && !hasFocus() && canFocus())
        setFocus(Qt::MouseFocusReason);
    emit OnMouseEnter();
}

void TzColorBtn::mouseLeft()
{
    if (m_flat && m_hovered && !m_held) {
        m_hovered = false;
        update();
    }
    emit OnMouseLeave();
}

// Enter and leave events can be missed (a press elsewhere, a modal pop-up, a disabled spell),
// so a flat button asks where the pointer really is and replays the matching transition.
void TzColorBtn::reevaluateHover()
{
    if (!m_flat || !isEnabled())
        return;
    if (QApplication::widgetAt(QCursor::pos()) == this) {
        m_hovered = false;
        mouseEntered();
    } else {
        m_hovered = true;
        mouseLeft();
    }
}

void TzColorBtn::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    mouseEntered();
}

void TzColorBtn::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    mouseLeft();
}

// ---- Mouse ----

void TzColorBtn::pressLeft(const QPointF& position)
{
    if (!isEnabled() || !isInside(position))
        return;
    if (!m_down) {
        setFocus(Qt::MouseFocusReason);
        m_down = true;
        repaint();
    }
    m_held = true;
}

void TzColorBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_clickPending = true;
    pressLeft(event->position());
}

// The second press of a double click reports the double click and shows the pressed look, but
// its release does not click again.
void TzColorBtn::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit doubleClicked();
    m_clickPending = false;
    pressLeft(event->position());
}

void TzColorBtn::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_hovered)
        reevaluateHover();
    if (m_held)
        setAndRepaint(m_down, isInside(event->position()));
}

void TzColorBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool clicks = m_clickPending && isInside(event->position());
    m_clickPending = false;
    if (clicks && !clickAndSurvive())
        return;
    if (m_held) {
        m_down = false;
        m_held = false;
        repaint();
        reevaluateHover();
    }
}

// ---- Keyboard ----

void TzColorBtn::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        // Auto-repeat presses find the button down already and change nothing.
        if (!m_down) {
            setFocus(Qt::OtherFocusReason);
            reevaluateHover();
            m_held = false;
            m_down = true;
            repaint();
        }
        return;
    }
    if (isEnterKey(event->key()) && canFocus()) {
        Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TzColorBtn::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (event->isAutoRepeat())
        return;
    if (m_down && !m_held) {
        if (!clickAndSurvive())
            return;
        m_down = false;
        reevaluateHover();
        repaint();
    }
}

// Key presses that no control of the window took reach the window itself; its filter is where
// the buttons answer the dialog keys and bare accelerator characters.
bool TzColorBtn::handleFormKey(const QKeyEvent& key)
{
    if (!canFocus())
        return false;
    if ((key.modifiers() & kDialogKeyModifiers) == Qt::NoModifier) {
        if ((isEnterKey(key.key()) && m_active) || (key.key() == Qt::Key_Escape && m_cancel))
            return true;
    }
    const QChar accelerator = acceleratorOf(m_caption);
    if (accelerator.isNull() || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString typed = key.text();
    return typed.size() == 1 && typed[0].toUpper() == accelerator.toUpper();
}

bool TzColorBtn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form && event->type() == QEvent::KeyPress && handleFormKey(*static_cast<QKeyEvent*>(event))) {
        Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The button watches the key presses of its window; a top-level button has no form around it.
void TzColorBtn::watchForm()
{
    QWidget* form = window() == this ? nullptr : window();
    if (form == m_form)
        return;
    if (m_form)
        m_form->removeEventFilter(this);
    m_form = form;
    if (m_form)
        m_form->installEventFilter(this);
}

// ---- Other events ----

bool TzColorBtn::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchForm();
        break;
    case QEvent::ContextMenu:
        // A flat button drops its hover look while its pop-up menu is open.
        if (m_flat && hasPopupMenu()) {
            m_hovered = false;
            repaint();
            const bool handled = QWidget::event(event);
            reevaluateHover();
            return handled;
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TzColorBtn::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        reevaluateHover();
        update();
        break;
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

} // namespace brindle
