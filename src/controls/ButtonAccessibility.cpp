// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ButtonAccessibility.h"

#include <QAccessibleWidget>

#include "controls/zAnimate.h"

namespace brindle {

namespace {

class TColorButtonAccessible final : public QAccessibleWidget
{
public:
    explicit TColorButtonAccessible(TzColorBtn* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // A button is named by its caption, not by the group around it, unless named on purpose.
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        QString caption = button()->Caption();
        // A mnemonic's marker is not read out; a doubled one stands for itself.
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
        return caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->IsDown();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && button()->isEnabled())
            button()->Click();
    }

private:
    TzColorBtn* button() const { return static_cast<TzColorBtn*>(widget()); }
};

QAccessibleInterface* colorButtonAccessible(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<TzColorBtn*>(object))
        return new TColorButtonAccessible(button);
    return nullptr;
}

} // namespace

void installButtonAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&colorButtonAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace brindle
