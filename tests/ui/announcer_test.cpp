/*
 * Checks that a text given to the announcer reaches assistive technology as a notification while
 * the window looks and behaves as before. Each test gets its own small window, shown and exposed
 * before the test body runs.
 */
#include "ui/announcer.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "tests/support/announcements.h"

namespace {

class AnnouncerTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        announcer = new ui::Announcer(window);
        window.show();
        // A fatal failure here makes GoogleTest skip the test body, so nothing is grabbed from an
        // unexposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    ui::Announcer* announcer = nullptr;
};

TEST_F(AnnouncerTest, EachAnnouncementShowsANotificationWithItsText)
{
    testing_a11y::AnnouncementCapture told(*announcer);
    // Empty here, so the three texts taken below can only come from the calls in between.
    EXPECT_TRUE(told.Take().isEmpty()) << "announced before anything was said";
    announcer->Announce(QStringLiteral("Таблица №1 очищена"));
    announcer->Announce(QStringLiteral("Таблица №1 очищена"));
    announcer->Announce(QStringLiteral("Таблица №2, добавлено строк: 3"));
    EXPECT_EQ(told.Take(), QStringList({QStringLiteral("Таблица №1 очищена"), QStringLiteral("Таблица №1 очищена"),
                                        QStringLiteral("Таблица №2, добавлено строк: 3")}))
        << "the same text twice is two announcements";
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->role(), QAccessible::Notification);
}

TEST_F(AnnouncerTest, ASightedUserSeesAndMeetsNothingOfIt)
{
    const QImage before = window.grab().toImage();
    announcer->Announce(QStringLiteral("Таблица №1, строка 1: 5 - 6 - 7"));
    // Both grabs render the window's contents, so a single pixel drawn for the announcement would
    // make the images differ.
    EXPECT_EQ(window.grab().toImage(), before);
    EXPECT_TRUE(announcer->geometry().isEmpty());
    EXPECT_EQ(announcer->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(announcer->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
