/*
 * Checks ui::TProgressDialog: its texts, cursor, percentage, accessible names and the ways a user
 * can cancel it. The fixture makes it hidden, as a child of a visible owner, and tests that need
 * it visible show it themselves, because byte counts have no effect before that. Two tables drive
 * the repeated cases, one of byte counts with the percent expected, one of cancelling actions that
 * must each give a single canceled signal and hide the dialog. TearDown destroys the owner with
 * the dialog and then checks that no override cursor is left.
 */
#include "ui/progressdialog.h"

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "ui/application.h"
#include "ui/busycursor.h"

namespace {

class ProgressDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        owner = std::make_unique<QWidget>();
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
        dialog = new ui::TProgressDialog(*owner, QStringLiteral("Загрузка…"), QStringLiteral("/home/user/большой файл.txt"));
    }

    void TearDown() override
    {
        // Deletes the dialog too, as its child, so the cursor check must come after; `dialog`
        // dangles from here on.
        owner.reset();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the dialog left its cursor on";
    }

    QPushButton* Cancel() const { return dialog->findChild<QPushButton*>(); }

    std::unique_ptr<QWidget> owner;
    ui::TProgressDialog* dialog = nullptr;
};

TEST_F(ProgressDialogTest, ShowsItsTextsOverItsOwnerWithAClickableBusyCursor)
{
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Загрузка…"));
    ASSERT_NE(Cancel(), nullptr);
    EXPECT_EQ(Cancel()->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(dialog->windowTitle(), ui::ApplicationTitle());
    EXPECT_EQ(dialog->parentWidget(), owner.get());
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal) << "the owner's close box would go unheard";

    // Override cursors form a stack: `busy` puts the wait cursor at the bottom, showing the dialog
    // adds the busy arrow, and hiding it uncovers the wait cursor again. `busy` goes at the end of
    // the test body, before TearDown looks.
    const ui::BusyCursor busy;
    dialog->show();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor) << "Cancel must look clickable";
    dialog->hide();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

struct BytesCase {
    const char* name;
    std::uint64_t done;
    std::uint64_t total;
    int shown;
};

class ProgressDialogBytesTest : public ProgressDialogTest, public testing::WithParamInterface<BytesCase> {};

TEST_P(ProgressDialogBytesTest, ShowsTheShareRead)
{
    dialog->show();
    dialog->ShowBytes(GetParam().done, GetParam().total);
    EXPECT_EQ(dialog->value(), GetParam().shown);
}

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// Percents round down, 2 of 3 giving 66. More bytes than the total stay at 100, and a total of 0
// gives 0 instead of a division by zero. PastFourGiB uses a total of 2^32, which no longer fits in
// 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Shares, ProgressDialogBytesTest,
    testing::Values(BytesCase{"Nothing", 0, 1000, 0}, BytesCase{"Quarter", 256, 1024, 25},
                    BytesCase{"RoundedDown", 2, 3, 66}, BytesCase{"All", 1024, 1024, 100},
                    BytesCase{"FileGrewWhileRead", 1500, 1000, 100},
                    BytesCase{"PastFourGiB", 3 * kGiB, 4 * kGiB, 75},
                    BytesCase{"SizeNotKnownYet", 5, 0, 0}),
    [](const testing::TestParamInfo<BytesCase>& info) { return info.param.name; });

TEST_F(ProgressDialogTest, ScreenReadersKnowItByWhatItDoesAndTheBarByItsText)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Загрузка…"));
    // The constructor was given the full path; the description carries its last part alone,
    // without the directories.
    EXPECT_EQ(window->text(QAccessible::Description), QStringLiteral("большой файл.txt"));
    EXPECT_EQ(dialog->windowTitle(), ui::ApplicationTitle()) << "the title a sighted user sees changed";

    auto* bar = dialog->findChild<QProgressBar*>();
    auto* label = dialog->findChild<QLabel*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(label, nullptr);
    QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(barInterface, nullptr);
    EXPECT_EQ(barInterface->text(QAccessible::Name), QStringLiteral("Загрузка…"));
    // Qt's Label relation: the returned object labels the bar (AT-SPI's
    // labelled-by).
    const auto labelledBy = barInterface->relations(QAccessible::Label);
    ASSERT_EQ(labelledBy.size(), 1);
    EXPECT_EQ(labelledBy.front().first->object(), label);
}

TEST_F(ProgressDialogTest, TheBarMovesInWholePercentsHoweverOftenItIsTold)
{
    dialog->show();
    auto* bar = dialog->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    QSignalSpy moves(bar, &QProgressBar::valueChanged);
    constexpr std::uint64_t kTotal = 10 * kGiB;
    // The step is 2147483, with the remainder cut off, so 5001 calls end 3240 bytes short of the
    // total, at 99 percent. The call after the loop is what brings the bar to 100.
    for (std::uint64_t done = 0; done <= kTotal; done += kTotal / 5000) {
        dialog->ShowBytes(done, kTotal);
    }
    dialog->ShowBytes(kTotal, kTotal);
    EXPECT_EQ(dialog->value(), 100);
    // From the empty bar to 0, then one move a percent.
    EXPECT_LE(moves.count(), 101) << "each move is a value change a screen reader may announce";
}

TEST_F(ProgressDialogTest, BytesBeforeItShowsNeitherShowItNorMoveTheBar)
{
    const int empty = dialog->value();
    // Once shown, these numbers would give 99; before that the value must stay what it was at
    // construction.
    dialog->ShowBytes(999, 1000);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->value(), empty);
}

struct CancelCase {
    const char* name;
    void (*cancel)(ui::TProgressDialog& dialog);
};

class ProgressDialogCancelTest : public ProgressDialogTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(ProgressDialogCancelTest, AsksToStopAndHides)
{
    dialog->show();
    dialog->activateWindow();
    // Keys reach the dialog's Escape shortcut only while its window is active, so each case starts
    // from an active dialog.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == dialog; }));
    QSignalSpy canceled(dialog, &QProgressDialog::canceled);
    GetParam().cancel(*dialog);
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ProgressDialogCancelTest,
    testing::Values(CancelCase{"CancelButton",
                               [](ui::TProgressDialog& dialog) {
                                   QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
                               }},
                    CancelCase{"Escape", [](ui::TProgressDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
                    CancelCase{"EscapeBeforeItIsActive",
                               [](ui::TProgressDialog& dialog) {
                                   // No shortcut of the dialog's takes the key then.
                                   dialog.parentWidget()->activateWindow();
                                   // Without this wait the dialog might still be active and the
                                   // case would repeat plain Escape.
                                   ASSERT_TRUE(QTest::qWaitFor(
                                       [&dialog] { return QApplication::activeWindow() == dialog.parentWidget(); }));
                                   QTest::keyClick(&dialog, Qt::Key_Escape);
                               }},
                    CancelCase{"CloseBox",
                               [](ui::TProgressDialog& dialog) {
                                   QCloseEvent close;
                                   QCoreApplication::sendEvent(dialog.windowHandle(), &close);
                               }}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

// The read's end hides it so (ui/modalread.cpp).
TEST_F(ProgressDialogTest, CancelledByTheProgramItNeverShows)
{
    dialog->show();
    dialog->cancel();
    EXPECT_FALSE(dialog->isVisible());
    // What Qt's own delay calls, four seconds after the dialog was made.
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "forceShow"));
    // The call by name runs the slot at once on this thread, and the ASSERT on it fails if Qt has
    // no such slot; a dialog already cancelled must stay hidden through it.
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
