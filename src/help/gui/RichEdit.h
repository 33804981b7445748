// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <QRect>
#include <QTextEdit>

#include "help/HelpTextBox.h"

namespace brindle {

enum class TScrollStyle
{
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth
};

// The rich text box of the help panels: a QTextEdit that takes RTF through our own reader,
// remembers the name of the document it shows, and opens the web and mail links of that
// document when they are clicked.
class TRichEdit;
using TMouseEvent
    = std::function<void(TRichEdit* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;

class TRichEdit : public QTextEdit, public IHelpTextBox
{
    Q_OBJECT

public:
    explicit TRichEdit(QWidget* parent = nullptr);
    ~TRichEdit() override;

    const TStringHolder* getDocumentNameHolder() const override { return m_documentName.get(); }
    void setDocumentNameHolder(std::unique_ptr<TStringHolder> holder) override;
    std::string getHint() const override;
    void setHint(const std::string& hint) override;
    void setRichText(const std::string& text) override;
    bool hasScrollBarsBoth() const override { return m_scrollBars == TScrollStyle::ssBoth; }

    TScrollStyle scrollBars() const { return m_scrollBars; }
    void setScrollBars(TScrollStyle style);

    // The area inside the box's border and scroll bars, from (0, 0), and the part of it the
    // text is laid out in (all of it until setTextRect).
    QRect getClientRect() const;
    QRect getTextRect() const;
    void setTextRect(const QRect& rect);

    // Called for every mouse press, after the box has handled it (placed the caret).
    TMouseEvent OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<TStringHolder> m_documentName;
    TScrollStyle m_scrollBars = TScrollStyle::ssNone;
    QMargins m_textMargins;
    QString m_pressedAnchor;
};

} // namespace brindle
