/*
 * Drives loading a table from a file through the real window and checks the table, its list and
 * the messages shown. Each test first queues the answer the file dialog will get, then clicks; the
 * load is over when the click returns, so the checks follow directly. A file that cannot be opened
 * as a regular file, or is locked, leaves everything as it was without a message. An error met
 * while reading replaces the old rows with those read so far and shows a message.
 */
#include "mainwindow/loadtable.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "rtl/base/ioerror.h"
#include "table/tfunction.h"
#include "tests/mainwindow/windowfixture.h"
#include "tests/support/announcements.h"
#include "tests/support/faultinjection.h"
#include "ui/announcer.h"
#include "ui/filedialog.h"
#include "ui/opendialog.h"
#include "ui/savedialog.h"

namespace {

using testing_window::Items;
using testing_window::WindowTest;

// The ways to start a load; each test of LoadTest runs once for every entry and expects the same
// result.
struct LoadCommand {
    const char* name;
    void (*run)(TForm1& form);
};

const LoadCommand kLoadCommands[] = {
    {"Button3", [](TForm1& form) { QTest::mouseClick(form.Button3, Qt::LeftButton); }},
    {"MenuItemN2", [](TForm1& form) { form.N2->trigger(); }},
};

class LoadTest : public WindowTest, public testing::WithParamInterface<LoadCommand> {
protected:
    void Load() { GetParam().run(*form); }
};

TEST_P(LoadTest, ReplacesTheTableWithTheFilesRowsAndListsThem)
{
    // This row must be gone afterwards, which tells replacing from appending.
    AddRow(9, 9, 9);
    const QString path = Path(QStringLiteral("rows.txt"));
    // A $ marks a hexadecimal number: $1F is 1 * 16 + 15, listed below as 31.
    WriteFile(path, "1 2 3\r\n-4 $1F 6\r\n");
    dialogs.Confirm(path);
    testing_a11y::AnnouncementCapture told(*form->findChild<ui::Announcer*>());
    Load();
    // A screen reader hears how many rows the list now has.
    EXPECT_EQ(told.Take(), QStringList({QStringLiteral("Таблица №1, строк: 2")}));
    // Stops the test here if no dialog was recorded, as the next lines index the first one.
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(dialogs.Dialogs()[0].startName, ui::PresetFileName());
    EXPECT_EQ(dialogs.Dialogs()[0].acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(Items(*form->ListBox1), QStringList({QStringLiteral("1 - 2 - 3"), QStringLiteral("-4 - 31 - 6")}));
    EXPECT_EQ(CurrentTable->Count(), 2);
    EXPECT_EQ(CurrentTable->Capacity(), 100);
    EXPECT_TRUE(errors.Texts().isEmpty());
}

TEST_P(LoadTest, ListsTheLoadedRowsFromTheFirst)
{
    for (int i = 1; i <= 30; ++i) {
        AddRow(i, 0, 0);
    }
    const QString path = Path(QStringLiteral("rows.txt"));
    QByteArray rows;
    for (int i = 1; i <= 30; ++i) {
        // Numbered from 101, so that the loaded rows cannot be mistaken for the old ones, 1 to 30.
        rows += QByteArray::number(100 + i) + " 0 0\r\n";
    }
    WriteFile(path, rows);
    // The rectangle is relative to the visible part of the list, so a negative top means the first
    // row is scrolled out above. Without that, the last check would hold even if the load never
    // scrolled.
    const QRect first = form->ListBox1->visualItemRect(form->ListBox1->item(0));
    ASSERT_LT(first.top(), 0) << "the first row was in view before the load";

    dialogs.Confirm(path);
    Load();

    ASSERT_EQ(form->ListBox1->count(), 30);
    EXPECT_EQ(form->ListBox1->item(0)->text(), QStringLiteral("101 - 0 - 0"));
    EXPECT_EQ(form->ListBox1->visualItemRect(form->ListBox1->item(0)).top(), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, LoadTest, testing::ValuesIn(kLoadCommands),
                         [](const testing::TestParamInfo<LoadCommand>& info) { return info.param.name; });

struct QuietCase {
    const char* name;
    // Prepares the folder; returns the name to type and what to do right
    // after the dialog has been confirmed.
    std::function<QString(const QString& folder)> target;
    // May be empty. Otherwise it runs between the confirmation and the opening of the file, so it
    // can change what the name stands for.
    std::function<void(const QString& path)> afterConfirm;
};

// The second open that holds a file locked in one of the cases.
int lockHolder = -1;

class LoadFailsQuietlyTest : public WindowTest, public testing::WithParamInterface<QuietCase> {};

TEST_P(LoadFailsQuietlyTest, KeepsTheTableAndItsList)
{
    AddRow(1, 2, 3);
    AddRow(4, 5, 6);
    // Comparing the pointer later shows that the table object itself was kept, not replaced by one
    // with equal rows.
    const tfunction* before = CurrentTable.get();
    const QString path = GetParam().target(folder.path());
    const auto after = GetParam().afterConfirm;
    dialogs.Confirm(path, [after, path] {
        // Calling an empty std::function would throw.
        if (after) {
            after(path);
        }
    });

    QTest::mouseClick(form->Button3, Qt::LeftButton);
    // The lock has to last through the load, so it is dropped only after the click. The reset to
    // -1 keeps the next case from closing the descriptor again.
    if (lockHolder >= 0) {
        ::close(lockHolder);
        lockHolder = -1;
    }

    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(dialogs.Stuck(), 0);
    EXPECT_TRUE(errors.Texts().isEmpty());
    EXPECT_EQ(CurrentTable.get(), before);
    EXPECT_EQ(CurrentTable->Count(), 2);
    EXPECT_EQ(Items(*form->ListBox1), QStringList({QStringLiteral("1 - 2 - 3"), QStringLiteral("4 - 5 - 6")}));
}

// The folder case returns a name that is still free and makes the folder only after the
// confirmation, so the load meets something other than what was chosen.
INSTANTIATE_TEST_SUITE_P(
    Targets, LoadFailsQuietlyTest,
    testing::Values(
        QuietCase{"MissingFile", [](const QString& dir) { return dir + QStringLiteral("/missing.txt"); }, {}},
        QuietCase{"FolderInPlaceOfTheFile", [](const QString& dir) { return dir + QStringLiteral("/soon"); },
                  [](const QString& path) { EXPECT_TRUE(QDir().mkdir(path)); }},
        QuietCase{"Fifo",
                  [](const QString& dir) {
                      const QString path = dir + QStringLiteral("/fifo");
                      // Nobody writes to this fifo, so a plain blocking open for reading would
                      // wait forever; the case also shows that the load returns.
                      EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                      return path;
                  },
                  {}},
        QuietCase{"Device", [](const QString&) { return QStringLiteral("/dev/null"); }, {}},
        QuietCase{"HeldExclusivelyByAnotherOpen",
                  [](const QString& dir) {
                      const QString path = dir + QStringLiteral("/held.txt");
                      QFile file(path);
                      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                      // A valid row, so a load that ignored the lock would show 7 - 7 - 7 in the
                      // list.
                      file.write("7 7 7\r\n");
                      file.close();
                      // A flock belongs to the open file, not to the process, so this separate
                      // open conflicts with a lock the load asks for although both are in one
                      // process.
                      lockHolder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
                      // LOCK_NB makes a lock that cannot be had fail at once instead of hanging
                      // the test.
                      EXPECT_EQ(::flock(lockHolder, LOCK_EX | LOCK_NB), 0);
                      return path;
                  },
                  {}}),
    [](const testing::TestParamInfo<QuietCase>& info) { return info.param.name; });

using LoadTableTest = WindowTest;

TEST_F(LoadTableTest, MalformedNumberKeepsAndListsTheRowsBeforeIt)
{
    AddRow(9, 9, 9);
    const QString path = Path(QStringLiteral("bad.txt"));
    // The fifth row breaks at 5z: the four rows before it stay, and the valid sixth is never
    // added.
    WriteFile(path, "1 1 1\r\n2 2 2\r\n3 3 3\r\n4 4 4\r\n5 5z 5\r\n6 6 6\r\n");
    dialogs.Confirm(path);
    QTest::mouseClick(form->Button3, Qt::LeftButton);

    EXPECT_EQ(errors.Texts(), QStringList{QStringLiteral("Invalid numeric input.")});
    EXPECT_EQ(CurrentTable->Count(), 4);
    EXPECT_EQ(Items(*form->ListBox1), QStringList({QStringLiteral("1 - 1 - 1"), QStringLiteral("2 - 2 - 2"),
                                                   QStringLiteral("3 - 3 - 3"), QStringLiteral("4 - 4 - 4")}))
        << "the list shows what the table holds";

    // Saving writes out the table itself, so this checks its contents apart from what the list
    // shows.
    const QString saved = Path(QStringLiteral("saved.txt"));
    dialogs.Confirm(saved);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(ReadFile(saved), QByteArray("1 1 1\r\n2 2 2\r\n3 3 3\r\n4 4 4\r\n"));
}

// A system call that fails during the load and the number of rows the table then holds.
struct FaultCase {
    const char* name;
    rtl::sys::Call call;
    int rowsKept;
};

class LoadFaultTest : public WindowTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(LoadFaultTest, ShowsTheMessageAndListsWhatWasRead)
{
    AddRow(9, 9, 9);
    const QString path = Path(QStringLiteral("rows.txt"));
    WriteFile(path, "1 1 1\r\n2 2 2\r\n");
    // Armed only once the dialog is confirmed, so that the failure falls on the load's own calls
    // and not on writing the file above.
    dialogs.Confirm(path, [call = GetParam().call] { rtl::sys::FailOnce(call, EIO); });
    QTest::mouseClick(form->Button3, Qt::LeftButton);

    const QString message = QString::fromStdString(rtl::InOutErrorMessage(rtl::InOutCodeFromErrno(EIO)));
    EXPECT_EQ(errors.Texts(), QStringList{message + QLatin1Char('.')});
    EXPECT_EQ(CurrentTable->Count(), GetParam().rowsKept);
    EXPECT_EQ(form->ListBox1->count(), GetParam().rowsKept);
}

// A failed first read leaves no rows at all. A failed close comes after both rows were read, so
// both stay. In neither case does the old row 9 9 9 survive.
INSTANTIATE_TEST_SUITE_P(Calls, LoadFaultTest,
                         testing::Values(FaultCase{"Read", rtl::sys::Call::Read, 0},
                                         FaultCase{"Close", rtl::sys::Call::Close, 2}),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(LoadTableTest, CancelledDialogLeavesTheTableAndListsIt)
{
    AddRow(1, 2, 3);
    // Button5 takes the first row out of the table but leaves it in the list. After the cancelled
    // dialog the list must show 4 - 5 - 6 alone, which is what the table holds.
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    AddRow(4, 5, 6);
    const tfunction* before = CurrentTable.get();
    // A real file under the preset name: a load that went ahead despite the cancel would bring in
    // 7 7 7.
    WriteFile(ui::PresetFileName(), "7 7 7\r\n");

    dialogs.Cancel();
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QFile::remove(ui::PresetFileName());

    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(CurrentTable.get(), before);
    EXPECT_EQ(Items(*form->ListBox1), QStringList{QStringLiteral("4 - 5 - 6")});
    EXPECT_EQ(form->OpenDialog1->FileName(), ui::PresetFileName());
    EXPECT_TRUE(errors.Texts().isEmpty());
}

// An empty file is a successful load of no rows, so the old row goes and no message appears,
// unlike a file that cannot be opened.
TEST_F(LoadTableTest, EmptyFileGivesAnEmptyTableAndList)
{
    AddRow(1, 2, 3);
    const QString path = Path(QStringLiteral("empty.txt"));
    WriteFile(path, "");
    dialogs.Confirm(path);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(CurrentTable->Count(), 0);
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_TRUE(errors.Texts().isEmpty());
}

TEST_F(LoadTableTest, BusyCursorIsShownForTheFileOnlyAndRestoredAfter)
{
    const QString good = Path(QStringLiteral("good.txt"));
    const QString bad = Path(QStringLiteral("bad.txt"));
    WriteFile(good, "1 2 3\r\n");
    WriteFile(bad, "1 2 z\r\n");
    // The two answers are used in order: the first click loads the good file, the second the one
    // that breaks at z.
    dialogs.Confirm(good);
    dialogs.Confirm(bad);
    testing_window::CursorDuringCalls::Start();
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "restored after a failed load too";
    ASSERT_EQ(dialogs.Dialogs().size(), 2);
    // The cursor must still be the normal one while the user is choosing a file.
    EXPECT_FALSE(dialogs.Dialogs()[0].busyCursor);
    EXPECT_FALSE(dialogs.Dialogs()[1].busyCursor);
    // Shows that file calls were counted at all; otherwise the zero below would prove nothing.
    EXPECT_GT(testing_window::CursorDuringCalls::busy, 0);
    EXPECT_EQ(testing_window::CursorDuringCalls::idle, 0) << "a file call ran without the busy cursor";
    EXPECT_EQ(errors.Texts(), QStringList{QStringLiteral("Invalid numeric input.")});
}

}  // namespace
