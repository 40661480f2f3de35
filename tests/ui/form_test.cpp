/*
 * Sends synthetic keys and clicks to a shown ui::TForm and checks which push button answers, what
 * Escape leaves untouched, and how the form's outer geometry, placing state and background colour
 * behave. The shared fixture builds the form, waits until its window is active and puts the focus
 * in the edit, because key handling and focus depend on an active window. One table of keys runs
 * through two parameterised tests, one with the edit focused and one with the list, so both
 * controls must give the same answers.
 */
#include "ui/form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/edit.h"

namespace {

// A form with an edit, a list and two push buttons; `defaultButton` is the
// default one.
class FormTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto* client = new QWidget(&form);
        form.setCentralWidget(client);
        edit = new ui::TEdit(client);
        list = new QListWidget(client);
        defaultButton = new QPushButton(QStringLiteral("Default"), client);
        otherButton = new QPushButton(QStringLiteral("Other"), client);
        list->setGeometry(0, 30, 100, 50);
        defaultButton->setGeometry(0, 100, 80, 30);
        otherButton->setGeometry(100, 100, 80, 30);
        // ClickFocus keeps the button out of the tab chain, so a mouse click is how a user gives
        // it the focus; the focused-button test relies on this.
        otherButton->setFocusPolicy(Qt::ClickFocus);
        form.SetDefaultButton(defaultButton);
        form.show();
        // A fatal failure in SetUp keeps the test body from running, so no test sends keys to an
        // inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
    }

    ui::TForm form;
    ui::TEdit* edit = nullptr;
    QListWidget* list = nullptr;
    QPushButton* defaultButton = nullptr;
    QPushButton* otherButton = nullptr;
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool runsDefault;
};

class FormEnterTest : public FormTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(FormEnterTest, DefaultButtonAnswersPlainEnterInAnEdit)
{
    QSignalSpy clicks(defaultButton, &QPushButton::clicked);
    QTest::keyClick(edit, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(clicks.count(), GetParam().runsDefault ? 1 : 0);
}

TEST_P(FormEnterTest, DefaultButtonAnswersPlainEnterInAList)
{
    list->setFocus();
    QSignalSpy clicks(defaultButton, &QPushButton::clicked);
    QTest::keyClick(list, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(clicks.count(), GetParam().runsDefault ? 1 : 0);
}

// Keypad Enter arrives with KeypadModifier set, and that flag alone must still count as plain:
// KeypadEnter expects one click, while AltEnter, which adds Alt, expects none.
INSTANTIATE_TEST_SUITE_P(
    Keys, FormEnterTest,
    testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, true},
                    KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, true},
                    KeyCase{"ShiftReturn", Qt::Key_Return, Qt::ShiftModifier, false},
                    KeyCase{"ControlReturn", Qt::Key_Return, Qt::ControlModifier, false},
                    KeyCase{"AltEnter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, false},
                    KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, false},
                    KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, false}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(FormTest, EnterOnAFocusedPushButtonRunsThatButton)
{
    QTest::mouseClick(otherButton, Qt::LeftButton);
    ASSERT_TRUE(otherButton->hasFocus()) << "a button without tab stop still takes the focus on a click";
    // The spies start after the focusing click; started earlier, otherClicks would count 2 instead
    // of 1.
    QSignalSpy defaultClicks(defaultButton, &QPushButton::clicked);
    QSignalSpy otherClicks(otherButton, &QPushButton::clicked);
    QTest::keyClick(otherButton, Qt::Key_Return);
    EXPECT_EQ(otherClicks.count(), 1);
    EXPECT_EQ(defaultClicks.count(), 0);
}

TEST_F(FormTest, EscapeLeavesTheFormAsItWas)
{
    edit->setText(QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
}

TEST_F(FormTest, OuterGeometryIncludesTheFrame)
{
    const QRect outer(312, 148, 721, 484);
    form.SetOuterGeometry(outer);
    // The platform reports the new place through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([this, outer] { return form.frameGeometry() == outer; }))
        << "the frame is at " << form.frameGeometry().x() << "," << form.frameGeometry().y() << " "
        << form.frameGeometry().width() << "x" << form.frameGeometry().height();
    // The inner size is the outer size less the frame: margins of 1 left, 20 top, 1 right and 1
    // bottom would give 719x463 from 721x484. The window handle exists because the form was shown.
    EXPECT_EQ(form.geometry().size(), outer.size().shrunkBy(form.windowHandle()->frameMargins()));
}

TEST_F(FormTest, WindowOnceMaximisedIsNeverPlacedAgain)
{
    form.SetOuterGeometry(QRect(312, 148, 721, 484));
    ASSERT_TRUE(form.IsPlacing());
    form.showMaximized();
    EXPECT_FALSE(form.IsPlacing());
    // Going back to normal must not resume the placing that maximising ended.
    form.showNormal();
    EXPECT_FALSE(form.IsPlacing());
}

TEST_F(FormTest, BackgroundIsTheButtonFaceColour)
{
    form.UseButtonFaceBackground();
    EXPECT_EQ(form.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    EXPECT_TRUE(form.autoFillBackground());
}

}  // namespace
