// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "common/gui/QtBridge.h"
#include "controls/zAnimate.h"

namespace brindle {
namespace {

// A point above and to the left of every widget's rectangle, which starts at (0, 0), so moving the
// mouse there leaves the button.
constexpr QPoint kOutside{-3, -3};

// A dialog with a line edit, a Qt push button and three gradient buttons: "&OK", a Cancel
// button and "&Go"; shown and active, so focus and the window's keys work as for a user.
class ButtonBehaviour : public ::testing::Test
{
protected:
    // The dialog owns every control through its parent, so the raw pointers below need no
    // deleting. "&Go" makes G an accelerator that AcceleratorCharacters relies on, and
    // SetCancel(true) makes Escape click the Cancel button. The window is shown and activated
    // before any key is sent, because key events only reach an active window.
    void SetUp() override
    {
        m_form = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(m_form.get());
        edit = new QLineEdit(m_form.get());
        push = new QPushButton(QStringLiteral("Other"), m_form.get());
        ok = new TzGradBtn(m_form.get());
        ok->SetCaption(QStringLiteral("&OK"));
        cancel = new TzGradBtn(m_form.get());
        cancel->SetCaption(QStringLiteral("Cancel"));
        cancel->SetCancel(true);
        go = new TzGradBtn(m_form.get());
        go->SetCaption(QStringLiteral("&Go"));
        for (QWidget* control : std::initializer_list<QWidget*>{edit, push, ok, cancel, go})
            layout->addWidget(control);
        m_form->show();
        m_form->activateWindow();
        // An assertion failing in SetUp ends the test before its body runs, so no test sends keys
        // to an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        // Focus starts in the line edit, so no gradient button is focused;
        // TheFocusedButtonIsActiveElseTheDefaultOne expects no active button until a default is
        // set.
        edit->setFocus();
    }

    QDialog& form() { return *m_form; }

    // The fields are non-owning and are valid until m_form goes. AClickedHandlerMayDeleteTheButton
    // deletes buttons and sets these fields to null.
    QLineEdit* edit = nullptr;
    QPushButton* push = nullptr;
    TzGradBtn* ok = nullptr;
    TzGradBtn* cancel = nullptr;
    TzGradBtn* go = nullptr;

private:
    // Destroyed after each test body, taking all child widgets with it.
    std::unique_ptr<QDialog> m_form;
};

// IsDown follows the pointer inside the rectangle while the left button is pressed. IsHeld stays
// true for as long as the mouse button is pressed, wherever the pointer is.
TEST_F(ButtonBehaviour, MousePressedMovedOutAndBackClicksOnlyOnAReleaseInside)
{
    QSignalSpy clicks(go, &TzColorBtn::clicked);
    QTest::mousePress(go, Qt::LeftButton);
    EXPECT_TRUE(go->IsDown());
    EXPECT_TRUE(go->IsHeld());
    EXPECT_TRUE(go->hasFocus());

    QTest::mouseMove(go, kOutside);
    EXPECT_FALSE(go->IsDown());
    EXPECT_TRUE(go->IsHeld());
    QTest::mouseMove(go, go->rect().center());
    EXPECT_TRUE(go->IsDown());
    // Pixels run from 0 to width - 1, so x = width is the first column outside the button.
    QTest::mouseMove(go, QPoint(go->width(), 0));
    EXPECT_FALSE(go->IsDown());

    QTest::mouseRelease(go, Qt::LeftButton, {}, QPoint(go->width(), 0));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(go->IsDown());
    EXPECT_FALSE(go->IsHeld());

    QTest::mousePress(go, Qt::LeftButton);
    QTest::mouseMove(go, kOutside);
    // (width - 1, height - 1) is the last pixel inside, so a release there counts as a click.
    QTest::mouseMove(go, QPoint(go->width() - 1, go->height() - 1));
    QTest::mouseRelease(go, Qt::LeftButton, {}, QPoint(go->width() - 1, go->height() - 1));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(go->IsDown());
}

// A space press shows the button as down and the release clicks it. While the mouse also holds the
// button, the space release neither clicks nor lifts it; only the mouse release does, which makes
// the second click.
TEST_F(ButtonBehaviour, SpaceClicksOnReleaseUnlessTheMouseHoldsTheButton)
{
    QSignalSpy clicks(go, &TzColorBtn::clicked);
    QTest::keyPress(go, Qt::Key_Space);
    EXPECT_TRUE(go->IsDown());
    EXPECT_TRUE(go->hasFocus());
    QTest::keyRelease(go, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(go->IsDown());

    QTest::keyPress(go, Qt::Key_Space);
    QTest::mousePress(go, Qt::LeftButton);
    EXPECT_TRUE(go->IsHeld());
    QTest::keyRelease(go, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(go->IsDown());
    QTest::mouseRelease(go, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(go->IsDown());
    EXPECT_FALSE(go->IsHeld());
}

// The release that ends a double click gives no second clicked signal, so the counts are one click
// and one double click.
TEST_F(ButtonBehaviour, DoubleClickGivesOneClickThenTheDoubleClickEvent)
{
    QSignalSpy clicks(go, &TzColorBtn::clicked);
    QSignalSpy doubleClicks(go, &TzColorBtn::doubleClicked);
    QTest::mousePress(go, Qt::LeftButton);
    QTest::mouseRelease(go, Qt::LeftButton);
    QTest::mouseDClick(go, Qt::LeftButton);
    EXPECT_TRUE(go->IsDown());
    QTest::mouseRelease(go, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_FALSE(go->IsDown());
}

// The mouse path is checked on Go and the space-key path on OK; in both, the button is gone by the
// time the event returns.
TEST_F(ButtonBehaviour, AClickedHandlerMayDeleteTheButton)
{
    for (TzGradBtn** button : {&go, &ok}) {
        QPointer<TzGradBtn> watched(*button);
        // QPointer becomes null once its object is deleted, so the check below tells whether the
        // handler's delete took place.
        QObject::connect(*button, &TzColorBtn::clicked, [&watched] { delete watched.data(); });
        if (*button == go) {
            QTest::mousePress(go, Qt::LeftButton);
            QTest::mouseRelease(go, Qt::LeftButton);
        } else {
            QTest::keyPress(ok, Qt::Key_Space);
            QTest::keyRelease(ok, Qt::Key_Space);
        }
        EXPECT_TRUE(watched.isNull());
        *button = nullptr;
    }
}

// Moving the focus away while space is held clears both the pressed look and the hold.
TEST_F(ButtonBehaviour, LosingTheFocusEndsThePressedLook)
{
    QTest::keyPress(go, Qt::Key_Space);
    ASSERT_TRUE(go->IsDown());
    edit->setFocus();
    EXPECT_FALSE(go->IsDown());
    EXPECT_FALSE(go->IsHeld());
}

// Return and keypad Enter each click the focused Go, giving 2 clicks, even though OK is the
// default, which gets none.
TEST_F(ButtonBehaviour, EnterClicksTheFocusedButton)
{
    ok->SetDefault(true);
    QSignalSpy goClicks(go, &TzColorBtn::clicked);
    QSignalSpy okClicks(ok, &TzColorBtn::clicked);
    go->setFocus();
    QTest::keyClick(go, Qt::Key_Return);
    QTest::keyClick(go, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(goClicks.count(), 2);
    EXPECT_EQ(okClicks.count(), 0);
}

// New spies in each pass start from zero. The dialog is shown and activated again at the end of a
// pass, so the next pass's keys reach an active window whatever the Escape did.
TEST_F(ButtonBehaviour, EscapeClicksOnlyACancelButton)
{
    for (bool isCancel : {true, false}) {
        SCOPED_TRACE(isCancel);
        cancel->SetCancel(isCancel);
        QSignalSpy goClicks(go, &TzColorBtn::clicked);
        QSignalSpy cancelClicks(cancel, &TzColorBtn::clicked);
        go->setFocus();
        QTest::keyClick(go, Qt::Key_Escape);
        // Escape with a modifier is not the dialog key.
        QTest::keyClick(go, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_EQ(goClicks.count(), 0);
        EXPECT_EQ(cancelClicks.count(), isCancel ? 1 : 0);
        form().show();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }
}

// A focused gradient button is the only active one. When the focus is on another control, such as
// the Qt push button or the line edit, the default button is active; with no default, no button
// is.
TEST_F(ButtonBehaviour, TheFocusedButtonIsActiveElseTheDefaultOne)
{
    const std::set<TzColorBtn*> buttons{ok, cancel, go};
    const auto activeOnes = [&] {
        std::set<TzColorBtn*> active;
        for (TzColorBtn* button : buttons)
            if (button->Active())
                active.insert(button);
        return active;
    };
    EXPECT_TRUE(activeOnes().empty());
    ok->SetDefault(true);
    EXPECT_EQ(activeOnes(), std::set<TzColorBtn*>{ok});
    cancel->setFocus();
    EXPECT_EQ(activeOnes(), std::set<TzColorBtn*>{cancel});
    push->setFocus();
    EXPECT_EQ(activeOnes(), std::set<TzColorBtn*>{ok});
    go->setFocus();
    EXPECT_EQ(activeOnes(), std::set<TzColorBtn*>{go});

    // Enter that the line edit leaves alone clicks the active button.
    QSignalSpy okClicks(ok, &TzColorBtn::clicked);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    // With OK as the default and the line edit focused, OK is active and Return clicks it once.
    // After SetDefault(false) no button is active, so the count stays at 1.
    EXPECT_EQ(okClicks.count(), 1);
    ok->SetDefault(false);
    EXPECT_TRUE(activeOnes().empty());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 1);
}

// Alt+G from the line edit is the second click. The disabled check last leaves the count at 2.
TEST_F(ButtonBehaviour, AcceleratorCharacters)
{
    QSignalSpy goClicks(go, &TzColorBtn::clicked);
    // The bare character where the focused control takes no characters...
    push->setFocus();
    QTest::keyClick(push, Qt::Key_G);
    EXPECT_EQ(goClicks.count(), 1);
    // ...but not in a line edit, which types it; there Alt+character does it.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_G);
    EXPECT_EQ(goClicks.count(), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("g"));
    QTest::keyClick(edit, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(goClicks.count(), 2);
    // A disabled button answers to nothing.
    go->setEnabled(false);
    push->setFocus();
    QTest::keyClick(push, Qt::Key_G);
    EXPECT_EQ(goClicks.count(), 2);
}

// Cancel's result is 2 and Go's is 0. In a non-modal dialog a click only sets result(). In a modal
// one, result 0 sets the result and leaves the dialog open, while Escape on Cancel closes it with
// 2.
TEST_F(ButtonBehaviour, ModalResultIsTheDialogsResult)
{
    cancel->SetModalResult(2);
    go->SetModalResult(0);
    // Not modal: the result is set, the dialog stays.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(form().result(), 2);
    EXPECT_TRUE(form().isVisible());

    form().setModal(true);
    QSignalSpy finished(&form(), &QDialog::finished);
    QTest::mouseClick(go, Qt::LeftButton);
    EXPECT_EQ(form().result(), 0);
    EXPECT_TRUE(form().isVisible());
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Escape);
    EXPECT_EQ(form().result(), 2);
    EXPECT_FALSE(form().isVisible());
    ASSERT_EQ(finished.count(), 1);
    // The first argument of the single finished emission is the result code.
    EXPECT_EQ(finished.front().front().toInt(), 2);
}

// A 14-pixel font without antialiasing makes caption pixels exactly gray or white. "Hg" reaches
// both above and below the baseline.
TEST_F(ButtonBehaviour, DisabledCaptionIsEmbossedWithoutAFocusRectangle)
{
    constexpr TColor kBlue = 0xFF0000;
    go->SetColor(kBlue);
    go->SetEndColor(kBlue);
    go->SetHighLightColor(0x00FFFF);
    go->SetShadowColor(0x0000FF);
    go->SetCaption(QStringLiteral("Hg"));
    QFont crisp = go->font();
    crisp.setStyleStrategy(QFont::NoAntialias);
    crisp.setPixelSize(14);
    go->setFont(crisp);
    // OR-ing 0xFF000000 forces an opaque alpha, so only the colour channels are compared.
    const QRgb face = toQColor(kBlue).rgb() | 0xFF000000u;

    go->setFocus();
    const QImage focused = go->PaintImage();
    // When focused, pixel (3, 3) is the face XOR white and its neighbour (4, 3) is plain face, so
    // the focus rectangle inverts alternate pixels. Once the button is disabled, (3, 3) is plain
    // face again.
    EXPECT_EQ(focused.pixel(3, 3) | 0xFF000000u, face ^ 0x00FFFFFFu);
    EXPECT_EQ(focused.pixel(4, 3) | 0xFF000000u, face);

    go->setEnabled(false);
    const QImage disabled = go->PaintImage();
    EXPECT_EQ(disabled.pixel(3, 3) | 0xFF000000u, face);
    std::set<std::pair<int, int>> gray;
    std::set<std::pair<int, int>> white;
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x) {
            const QRgb pixel = disabled.pixel(x, y) | 0xFF000000u;
            if (pixel == qRgb(128, 128, 128))
                gray.insert({x, y});
            else if (pixel == qRgb(255, 255, 255))
                white.insert({x, y});
        }
    ASSERT_FALSE(gray.empty());
    ASSERT_FALSE(white.empty());
    // The white copy lies one pixel down and right of the gray one, which covers it.
    for (const auto& [x, y] : white)
        EXPECT_TRUE(gray.count({x - 1, y - 1})) << "white at " << x << "," << y;
    // Each gray pixel's lower-right neighbour is gray or white: wherever the white copy is not
    // covered, it shows just below and right of the gray.
    for (const auto& [x, y] : gray)
        EXPECT_TRUE(gray.count({x + 1, y + 1}) || white.count({x + 1, y + 1})) << "gray at " << x << "," << y;
}

// The shadow colour 0x0000FF is qRgb(255, 0, 0). Pixel (0, 0) shows the bevel's shadow only while
// the mouse is over the flat button. With auto focus set, entering it also takes the focus.
TEST_F(ButtonBehaviour, FlatButtonShowsItsBevelWhileHoveredAndAutoFocusTakesTheFocus)
{
    go->SetFlat(true);
    go->SetAutoFocus(true);
    go->SetShadowColor(0x0000FF);
    go->SetColor(clWhite);
    go->SetEndColor(clWhite);
    const QRgb shadow = qRgb(255, 0, 0);
    QTest::mouseMove(edit);
    EXPECT_FALSE(go->IsHovered());
    EXPECT_NE(go->PaintImage().pixel(0, 0) | 0xFF000000u, shadow);

    QSignalSpy entered(go, &TzColorBtn::OnMouseEnter);
    QTest::mouseMove(go);
    EXPECT_TRUE(go->IsHovered());
    EXPECT_GE(entered.count(), 1);
    EXPECT_TRUE(go->hasFocus());
    EXPECT_EQ(go->PaintImage().pixel(0, 0) | 0xFF000000u, shadow);

    QTest::mouseMove(edit);
    EXPECT_FALSE(go->IsHovered());
}

} // namespace
} // namespace brindle
