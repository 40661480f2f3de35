/*
 * Drives the main window's save from the click or menu item through the file dialog to the bytes
 * on disk, the error boxes and the cursor. A test queues the dialog's answers first and then
 * triggers the command, because the dialog is opened and answered before the click returns. After
 * that it compares the file or folder, the messages, CurrentTable and ListBox1 with what they
 * should be. The parameterised suites run one body over the ways to start a save, targets that
 * cannot be opened and locks held by someone else.
 */
#include "mainwindow/savetable.h"

#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "table/tfunction.h"
#include "tests/mainwindow/windowfixture.h"
#include "ui/application.h"
#include "ui/filedialog.h"
#include "ui/opendialog.h"
#include "ui/savedialog.h"

namespace {

using testing_window::Items;
using testing_window::WindowTest;

struct SaveCommand {
    const char* name;
    void (*run)(TForm1& form);
};

const SaveCommand kSaveCommands[] = {
    {"Button1", [](TForm1& form) { QTest::mouseClick(form.Button1, Qt::LeftButton); }},
    {"MenuItemN3", [](TForm1& form) { form.N3->trigger(); }},
};

class SaveTest : public WindowTest, public testing::WithParamInterface<SaveCommand> {
protected:
    void Save() { GetParam().run(*form); }
};

TEST_P(SaveTest, EmptyTableShowsNoDialogAndWritesNothing)
{
    // Queued although no dialog is expected: should one open, it is cancelled and then counted by
    // the next check instead of waiting for an answer.
    dialogs.Cancel();
    Save();
    EXPECT_TRUE(dialogs.Dialogs().isEmpty());
    EXPECT_FALSE(QFile::exists(ui::PresetFileName()));
    EXPECT_TRUE(errors.Texts().isEmpty());
}

TEST_P(SaveTest, WritesEveryRowAsALineOfTheChosenFile)
{
    AddRow(12, -7, 0);
    AddRow(3, 3, 100);
    const QString path = Path(QStringLiteral("rows.txt"));
    dialogs.Confirm(path);
    Save();
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(dialogs.Dialogs()[0].startName, ui::PresetFileName());
    // A row is three decimal numbers with one space between them, and the last line ends in CR LF
    // like the one before it.
    EXPECT_EQ(ReadFile(path), QByteArray("12 -7 0\r\n3 3 100\r\n"));
    EXPECT_TRUE(errors.Texts().isEmpty());
    EXPECT_EQ(CurrentTable->Count(), 2) << "save leaves the table as it was";
    EXPECT_EQ(form->ListBox1->count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveTest, testing::ValuesIn(kSaveCommands),
                         [](const testing::TestParamInfo<SaveCommand>& info) { return info.param.name; });

using SaveTableTest = WindowTest;

TEST_F(SaveTableTest, ReplacesAnExistingFileWithoutAsking)
{
    const QString path = Path(QStringLiteral("old.txt"));
    WriteFile(path, "1 1 1\r\n2 2 2\r\n3 3 3\r\n");
    // The smallest and largest 32-bit values must come out in full, with their sign; a save that
    // appended would leave the three old rows in front.
    AddRow(-2147483648, 0, 2147483647);
    dialogs.Confirm(path);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(dialogs.Questions(), 0);
    EXPECT_EQ(dialogs.Stuck(), 0);
    EXPECT_EQ(ReadFile(path), QByteArray("-2147483648 0 2147483647\r\n"));
    EXPECT_TRUE(errors.Texts().isEmpty());
}

TEST_F(SaveTableTest, CancelledDialogTouchesNoFile)
{
    AddRow(1, 2, 3);
    dialogs.Cancel();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_FALSE(QFile::exists(ui::PresetFileName()));
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_TRUE(errors.Texts().isEmpty());
}

// A file name that cannot be opened for writing, built at run time because it lies in the test's
// own folder.
struct UnwrittenCase {
    const char* name;
    // Prepares the folder and returns the name to type into the dialog.
    std::function<QString(const QString& folder)> target;
    const char* message;
};

class SaveWritesNothingTest : public WindowTest, public testing::WithParamInterface<UnwrittenCase> {};

// A save that writes nothing says why, so that it cannot pass for one that
// worked; the table and the folder stay as they were.
TEST_P(SaveWritesNothingTest, ShowsWhyAndLeavesTheFolderAsItWas)
{
    const QString target = GetParam().target(folder.path());
    // Taken after target() has run, since that may itself create a file; a list from before it
    // would make the comparison below fail.
    const QStringList before = Entries();
    AddRow(1, 2, 3);
    dialogs.Confirm(target);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(errors.Texts(), QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(errors.Captions(), QStringList{ui::ApplicationTitle()});
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(CurrentTable->Count(), 1);
    EXPECT_EQ(Items(*form->ListBox1), QStringList{QStringLiteral("1 - 2 - 3")});
}

// Opening a path below a missing folder fails with ENOENT, below a plain file with ENOTDIR, and
// the two must give the user different messages.
INSTANTIATE_TEST_SUITE_P(
    Targets, SaveWritesNothingTest,
    testing::Values(UnwrittenCase{"MissingFolder",
                                  [](const QString& dir) { return dir + QStringLiteral("/missing/t.txt"); },
                                  "File not found."},
                    UnwrittenCase{"FileInPlaceOfAFolder",
                                  [](const QString& dir) {
                                      QFile file(dir + QStringLiteral("/plain"));
                                      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                                      return dir + QStringLiteral("/plain/t.txt");
                                  },
                                  "Invalid filename."}),
    [](const testing::TestParamInfo<UnwrittenCase>& info) { return info.param.name; });

struct HolderCase {
    const char* name;
    int lock;
};

class SaveOfAFileInUseTest : public WindowTest, public testing::WithParamInterface<HolderCase> {};

// Another program's save holds the file exclusively; another instance's
// load holds it shared while it reads.
TEST_P(SaveOfAFileInUseTest, ShowsAccessDeniedAndLeavesTheFileAlone)
{
    const QString path = Path(QStringLiteral("held.txt"));
    WriteFile(path, "9 9 9\r\n");
    // flock ties a lock to the open file description, so this descriptor conflicts with the save's
    // own just as one in another process would. Read access is enough to take either kind of lock.
    const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, GetParam().lock | LOCK_NB), 0);

    AddRow(1, 2, 3);
    dialogs.Confirm(path);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ::close(holder);

    EXPECT_EQ(errors.Texts(), QStringList{QStringLiteral("File access denied.")});
    // The old row must survive, so the save may not truncate the file before it holds the lock.
    EXPECT_EQ(ReadFile(path), QByteArray("9 9 9\r\n"));
    EXPECT_EQ(CurrentTable->Count(), 1);
}

// A shared lock conflicts only with a request for an exclusive one, so the second case also pins
// which kind the save asks for.
INSTANTIATE_TEST_SUITE_P(Holders, SaveOfAFileInUseTest,
                         testing::Values(HolderCase{"AnotherSave", LOCK_EX}, HolderCase{"AnotherInstancesLoad", LOCK_SH}),
                         [](const testing::TestParamInfo<HolderCase>& info) { return info.param.name; });

TEST_F(SaveTableTest, FullDiskShowsItsMessage)
{
    AddRow(1, 2, 3);
    // Linux opens /dev/full normally and fails writes to it with ENOSPC, so this reaches the
    // writing stage, which the unopenable targets do not.
    dialogs.Confirm(QStringLiteral("/dev/full"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(errors.Texts(), QStringList{QStringLiteral("Disk full.")});
    EXPECT_EQ(CurrentTable->Count(), 1);
    EXPECT_EQ(Items(*form->ListBox1), QStringList{QStringLiteral("1 - 2 - 3")});
}

TEST_F(SaveTableTest, TheTwoDialogsKeepTheirOwnNames)
{
    AddRow(1, 2, 3);
    const QString saved = Path(QStringLiteral("saved.txt"));
    dialogs.Confirm(saved);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    dialogs.Cancel();
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    dialogs.Confirm(Path(QStringLiteral("other.txt")));
    form->N2->trigger();
    dialogs.Cancel();
    form->N3->trigger();

    // By index: 0 is the confirmed save, 1 the cancelled open, 2 the confirmed open and 3 the
    // cancelled save.
    ASSERT_EQ(dialogs.Dialogs().size(), 4);
    EXPECT_EQ(dialogs.Dialogs()[1].startName, ui::PresetFileName()) << "open starts with the preset";
    EXPECT_EQ(dialogs.Dialogs()[3].startName, saved) << "save starts with its last confirmed name";
    EXPECT_EQ(form->SaveDialog1->FileName(), saved);
    EXPECT_EQ(form->OpenDialog1->FileName(), Path(QStringLiteral("other.txt")));
}

TEST_F(SaveTableTest, BusyCursorIsShownForTheFileOnlyAndRestoredAfter)
{
    AddRow(1, 2, 3);
    dialogs.Confirm(Path(QStringLiteral("a.txt")));
    // Answers are used in the order given: the first click gets a.txt and succeeds, the second
    // gets the full device and fails.
    dialogs.Confirm(QStringLiteral("/dev/full"));
    testing_window::CursorDuringCalls::Start();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "restored after a failed write too";
    ASSERT_EQ(dialogs.Dialogs().size(), 2);
    EXPECT_FALSE(dialogs.Dialogs()[0].busyCursor);
    EXPECT_FALSE(dialogs.Dialogs()[1].busyCursor);
    // Without a counted call the idle check below would pass on nothing.
    EXPECT_GT(testing_window::CursorDuringCalls::busy, 0);
    EXPECT_EQ(testing_window::CursorDuringCalls::idle, 0) << "a file call ran without the busy cursor";
    EXPECT_EQ(errors.Texts().size(), 1);
}

}  // namespace
