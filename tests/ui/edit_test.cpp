#include "ui/edit.h"

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

// Two edits in a shown, active window; the second holds text, its caret in
// the middle, and the focus is on the first.
class EditTest : public testing::Test {
public:
    void SetUp() override
    {
        window.resize(200, 100);
        first = new ui::TEdit(&window);
        second = new ui::TEdit(&window);
        first->setGeometry(0, 0, 100, 24);
        second->setGeometry(0, 40, 100, 24);
        second->setText(QStringLiteral("12345"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(first->hasFocus());
        second->setCursorPosition(2);
    }

    QWidget window;
    ui::TEdit* first = nullptr;
    ui::TEdit* second = nullptr;
};

struct FocusCase {
    const char* name;
    // Brings the focus to `test.second` the way a user or the program does.
    std::function<void(EditTest& test)> focus;
    bool selectsAll;

    friend void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }
};

class EditFocusTest : public EditTest, public testing::WithParamInterface<FocusCase> {
public:
    static void Tab(EditTest& test) { QTest::keyClick(test.first, Qt::Key_Tab); }
    static void Backtab(EditTest& test)
    {
        test.second->setFocus(Qt::OtherFocusReason);
        test.second->setCursorPosition(2);
        QTest::keyClick(test.second, Qt::Key_Tab);
        QTest::keyClick(test.first, Qt::Key_Tab, Qt::ShiftModifier);
    }
    static void Program(EditTest& test) { test.second->setFocus(Qt::OtherFocusReason); }
    static void Click(EditTest& test) { QTest::mouseClick(test.second, Qt::LeftButton, Qt::NoModifier, QPoint(5, 12)); }

    // The focus was on the second edit when another window took over; the
    // window then becomes active again.
    static void WindowActiveAgain(EditTest& test)
    {
        test.second->setFocus(Qt::OtherFocusReason);
        test.second->setCursorPosition(2);
        QWidget other;
        other.resize(50, 50);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        ASSERT_FALSE(test.second->hasFocus());
        ASSERT_EQ(test.second->selectedText(), QString());
        other.close();
        test.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&test.window));
    }

    // The focus was on the second edit when a menu opened; as the menu
    // closes, Qt gives the focus back with the popup as its reason. (The
    // offscreen platform hands the activation to the popup and not back, so
    // the hand-back is made here as Qt makes it on a desktop.)
    static void MenuClosed(EditTest& test)
    {
        test.second->setFocus(Qt::OtherFocusReason);
        test.second->setCursorPosition(2);
        test.second->clearFocus();
        ASSERT_EQ(test.second->selectedText(), QString());
        test.second->setFocus(Qt::PopupFocusReason);
    }
};

TEST_P(EditFocusTest, SelectsAllUnlessClicked)
{
    GetParam().focus(*this);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_EQ(second->selectedText(), GetParam().selectsAll ? QStringLiteral("12345") : QString());
}

INSTANTIATE_TEST_SUITE_P(Ways, EditFocusTest,
                         testing::Values(FocusCase{"Tab", &EditFocusTest::Tab, true},
                                         FocusCase{"ShiftTab", &EditFocusTest::Backtab, true},
                                         FocusCase{"GivenByTheProgram", &EditFocusTest::Program, true},
                                         FocusCase{"WindowActiveAgain", &EditFocusTest::WindowActiveAgain, true},
                                         FocusCase{"MenuClosed", &EditFocusTest::MenuClosed, true},
                                         FocusCase{"MouseClick", &EditFocusTest::Click, false}),
                         [](const testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

TEST_F(EditTest, TakesTextsOfAnyLength)
{
    const QString text = QString(40000, QLatin1Char(' ')) + QLatin1Char('5');
    second->setText(text);
    EXPECT_EQ(second->text(), text);
    second->setText(QString(32767, QLatin1Char('7')));
    second->setFocus();
    second->end(false);
    QTest::keyClicks(second, QStringLiteral("77"));
    EXPECT_EQ(second->text().size(), 32769) << "typing stopped at Qt's default limit";
}

}  // namespace
