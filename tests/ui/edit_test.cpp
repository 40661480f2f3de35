#include "ui/edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

// Two edits in a shown, active window; the second holds text.
class EditTest : public testing::Test {
protected:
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

TEST_F(EditTest, TabSelectsAllText)
{
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_EQ(second->selectedText(), QStringLiteral("12345"));
}

TEST_F(EditTest, FocusGivenByTheProgramSelectsAllText)
{
    second->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_EQ(second->selectedText(), QStringLiteral("12345"));
}

TEST_F(EditTest, MouseClickPlacesTheCaretWithoutSelecting)
{
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(5, 12));
    ASSERT_TRUE(second->hasFocus());
    EXPECT_FALSE(second->hasSelectedText());
}

}  // namespace
