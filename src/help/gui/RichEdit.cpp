// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/gui/RichEdit.h"

#include <utility>

#include <QMouseEvent>

#include "common/Shell.h"
#include "common/gui/QtBridge.h"
#include "help/gui/RtfReader.h"

namespace brindle {

TRichEdit::TRichEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    // A help text is read, not typed into: the keyboard selects and scrolls, and Tab and
    // Shift+Tab move on to the next control instead of inserting a tab. The document itself is
    // reloaded by a Ctrl+click and edited elsewhere by a Shift+click.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setScrollBars(TScrollStyle::ssNone);
    // The text rectangle alone sets the distance from the border, as in a rich edit control.
    document()->setDocumentMargin(0);
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::setDocumentNameHolder(std::unique_ptr<TStringHolder> holder)
{
    m_documentName = std::move(holder);
}

std::string TRichEdit::getHint() const
{
    return toStdString(toolTip());
}

void TRichEdit::setHint(const std::string& hint)
{
    setToolTip(toQString(hint));
}

void TRichEdit::setRichText(const std::string& text)
{
    setRtfText(*document(), text);
    document()->setDocumentMargin(0);
}

void TRichEdit::setScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    const bool horizontal = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
    const bool vertical = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

QRect TRichEdit::getClientRect() const
{
    const QSize viewportSize = viewport()->size();
    return {0, 0, viewportSize.width() + m_textMargins.left() + m_textMargins.right(),
            viewportSize.height() + m_textMargins.top() + m_textMargins.bottom()};
}

QRect TRichEdit::getTextRect() const
{
    return getClientRect().marginsRemoved(m_textMargins);
}

void TRichEdit::setTextRect(const QRect& rect)
{
    const QRect client = getClientRect();
    m_textMargins = QMargins(rect.left() - client.left(), rect.top() - client.top(), client.right() - rect.right(),
                             client.bottom() - rect.bottom());
    setViewportMargins(m_textMargins);
}

// A link opens when the button goes up over the anchor it went down on, so that a selection
// dragged across a link does not open it. The reader makes anchors only of web and mail
// addresses.
void TRichEdit::mousePressEvent(QMouseEvent* event)
{
    m_pressedAnchor = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
    if (OnMouseDown) {
        const QPoint at = event->position().toPoint();
        OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
    }
}

void TRichEdit::mouseMoveEvent(QMouseEvent* event)
{
    const bool overLink = !anchorAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    QTextEdit::mouseMoveEvent(event);
}

void TRichEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QTextEdit::mouseReleaseEvent(event);
    const QString anchor = std::exchange(m_pressedAnchor, QString());
    if (event->button() == Qt::LeftButton && !anchor.isEmpty() && anchor == anchorAt(event->position().toPoint())
        && !textCursor().hasSelection())
        ShellExecuteBrowser(toStdString(anchor));
}

} // namespace brindle
