/*
 * Checks the open and save dialogs and the file name that each keeps between runs. Execute blocks
 * in a modal loop, so a test first tells the FileDialogDriver how to answer, then calls Execute,
 * and then reads what the driver saw and what FileName has become. A confirmed choice replaces the
 * name and is where the next run starts, while a cancelled run leaves it as it was. HOME points at
 * a temporary folder in these tests, which decides the preset name and keeps their files out of
 * the user's own folders. The column test needs a closer look at the dialog, so it uses a timer
 * instead of the driver.
 */
#include "ui/filedialog.h"

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTemporaryDir>
#include <QWidget>

#include "tests/support/filedialogdriver.h"
#include "ui/opendialog.h"
#include "ui/savedialog.h"

namespace {

// A home folder of the test's own, with or without a documents folder.
class HomeFolder final {
public:
    // The old HOME is read in the initializer list, before the body overwrites it.
    explicit HomeFolder(bool withDocuments) : oldHome_(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(dir_.path()));
        if (withDocuments) {
            QDir(dir_.path()).mkdir(QStringLiteral("Documents"));
        }
    }
    // This body runs before `dir_` is destroyed, so HOME is put back while the temporary folder
    // still exists.
    ~HomeFolder() { qputenv("HOME", oldHome_); }

    QString Path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray oldHome_;
};

TEST(PresetFileNameTest, IsInTheDocumentsFolder)
{
    HomeFolder home(true);
    EXPECT_EQ(ui::PresetFileName(), home.Path(QStringLiteral("Documents/таблица.txt")));
}

TEST(PresetFileNameTest, IsInTheHomeFolderWithoutADocumentsFolder)
{
    HomeFolder home(false);
    EXPECT_EQ(ui::PresetFileName(), home.Path(QStringLiteral("таблица.txt")));
}

// A window owning both dialogs, under a fresh home folder.
class FileDialogTest : public testing::Test {
protected:
    // Members are built in this order, so HOME is already redirected when the dialogs are made.
    // Moving this below them could tie their preset to the real home folder.
    HomeFolder home{true};
    QWidget owner;
    ui::TOpenDialog* open = new ui::TOpenDialog(&owner);
    ui::TSaveDialog* save = new ui::TSaveDialog(&owner);
    testing_dialogs::FileDialogDriver driver;
};

TEST_F(FileDialogTest, BothStartWithThePreset)
{
    EXPECT_EQ(open->FileName(), ui::PresetFileName());
    EXPECT_EQ(save->FileName(), ui::PresetFileName());
}

TEST_F(FileDialogTest, OpensOnTheHeldNameAsQtsOwnModalDialog)
{
    // One answer is queued for each Execute below, and the driver's records follow the same order:
    // open first, then save.
    driver.Cancel();
    driver.Cancel();
    EXPECT_FALSE(open->Execute());
    EXPECT_FALSE(save->Execute());
    ASSERT_EQ(driver.Dialogs().size(), 2);
    for (const testing_dialogs::SeenDialog& seen : driver.Dialogs()) {
        EXPECT_EQ(seen.startName, ui::PresetFileName());
        EXPECT_EQ(seen.fileMode, QFileDialog::AnyFile);
        EXPECT_TRUE(seen.options.testFlag(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(seen.modality, Qt::ApplicationModal);
        EXPECT_TRUE(seen.defaultSuffix.isEmpty());
        EXPECT_LE(seen.nameFilters.size(), 1) << "no filter beyond Qt's own all-files entry";
    }
    EXPECT_EQ(driver.Dialogs()[0].acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(driver.Dialogs()[1].acceptMode, QFileDialog::AcceptSave);
    EXPECT_TRUE(driver.Dialogs()[1].options.testFlag(QFileDialog::DontConfirmOverwrite));
}

TEST_F(FileDialogTest, TitleIsQtsOwn)
{
    driver.Cancel();
    open->Execute();
    // The expected title is taken from a fresh QFileDialog, not from a literal, so the check holds
    // whatever wording or language Qt uses.
    QFileDialog plain;
    plain.setOption(QFileDialog::DontUseNativeDialog);
    ASSERT_EQ(driver.Dialogs().size(), 1);
    EXPECT_EQ(driver.Dialogs()[0].title, plain.windowTitle());
}

TEST_F(FileDialogTest, CancelKeepsTheName)
{
    // A confirmed name other than the preset comes first; otherwise a cancel that reset the name
    // to the preset would go unnoticed.
    driver.Confirm(home.Path(QStringLiteral("first.txt")));
    ASSERT_TRUE(save->Execute());
    driver.Cancel();
    EXPECT_FALSE(save->Execute());
    EXPECT_EQ(save->FileName(), home.Path(QStringLiteral("first.txt")));
}

TEST_F(FileDialogTest, ConfirmedChoiceBecomesTheFullPathAndTheNextStart)
{
    const QString chosen = home.Path(QStringLiteral("new.txt"));
    driver.Confirm(chosen);
    EXPECT_TRUE(save->Execute());
    EXPECT_EQ(save->FileName(), chosen);
    EXPECT_EQ(open->FileName(), ui::PresetFileName()) << "the names are independent";

    // The second run is made only to see where the dialog starts, so it can be cancelled.
    driver.Cancel();
    save->Execute();
    ASSERT_EQ(driver.Dialogs().size(), 2);
    EXPECT_EQ(driver.Dialogs()[1].startName, chosen);
}

// Opens `dialog` on a folder of files with long type names and sizes, waits
// (bounded) until the dialog shows them, and reports whether every detail
// column is as wide as its texts and all of them fit in the view.
TEST_F(FileDialogTest, OpensWithItsColumnsWhole)
{
    const QString folder = home.Path(QStringLiteral("Documents"));
    for (const char* name : {"таблица.txt", "notes.html", "script.py", "archive.tar.gz"}) {
        QFile file(QDir(folder).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(123456, 'x'));
    }
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("folder")));

    bool whole = false;
    QString why = QStringLiteral("no dialog");
    // Set up before Execute because that call blocks; the timer fires once the dialog's modal loop
    // is running, and the lambda does its work inside that loop.
    QTimer::singleShot(0, [&whole, &why] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* details = dialog != nullptr ? dialog->findChild<QTreeView*>() : nullptr;
        if (details == nullptr) {
            return;
        }
        // Each failed attempt rewrites `why`, so after a timeout it holds the reason of the last
        // one.
        const auto fits = [details, &why] {
            const QHeaderView* header = details->header();
            // Four files and one folder make five rows. The model lists a folder in the
            // background, and columns measured before the rows arrive would seem to fit.
            if (details->model()->rowCount(details->rootIndex()) < 5) {
                why = QStringLiteral("the folder was not listed");
                return false;
            }
            // Column 0, the file name, is not held to the width of its texts; it matters only for
            // the total checked below.
            for (int column = 1; column < header->count(); ++column) {
                // QTreeView makes its override of sizeHintForColumn protected, while the base
                // class has it public. The call through the base is virtual and still measures the
                // tree view's own column.
                if (header->sectionSize(column) < static_cast<const QAbstractItemView*>(details)->sizeHintForColumn(column)) {
                    why = QStringLiteral("column %1 is %2 wide for texts of %3")
                              .arg(column)
                              .arg(header->sectionSize(column))
                              .arg(static_cast<const QAbstractItemView*>(details)->sizeHintForColumn(column));
                    return false;
                }
            }
            // A total wider than the viewport would leave part of the columns to be scrolled to.
            if (header->length() > details->viewport()->width()) {
                why = QStringLiteral("the columns need %1, the view has %2")
                          .arg(header->length())
                          .arg(details->viewport()->width());
                return false;
            }
            return true;
        };
        // Events are processed between attempts, which lets the folder listing arrive.
        whole = QTest::qWaitFor(fits);
        // Closes the dialog whether or not the columns fitted, so that Execute can return.
        dialog->reject();
    });
    open->Execute();
    EXPECT_TRUE(whole) << why.toStdString();
}

// The classes of the program's windows that are up, other than `owner`.
std::string WindowsUpBesides(const QWidget& owner)
{
    std::string up;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // The top-level list includes hidden windows too, and only visible ones matter here. Their
        // class names are returned, so a failed comparison with an empty string tells which window
        // stayed.
        if (window != &owner && window->isVisible()) {
            up += std::string(up.empty() ? "" : ", ") + window->metaObject()->className();
        }
    }
    return up;
}

struct EndingCase {
    const char* name;
    // Queues the driver's answer for one Execute; `existing` is the full path of a file in the
    // documents folder.
    std::function<void(testing_dialogs::FileDialogDriver&, const QString& existing)> answer;
    bool confirmed;

    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class FileDialogEndingTest : public FileDialogTest, public testing::WithParamInterface<EndingCase> {};

// A dialog's popups are windows of their own: one left up when the dialog
// goes keeps every key and click of the program to itself.
TEST_P(FileDialogEndingTest, LeavesNoWindowOrPopupUp)
{
    const QString existing = home.Path(QStringLiteral("Documents/rows-1.txt"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Both dialogs go through the same steps by way of their common base, with a new answer queued
    // before each run.
    for (ui::TFileDialog* dialog : {static_cast<ui::TFileDialog*>(open), static_cast<ui::TFileDialog*>(save)}) {
        GetParam().answer(driver, existing);
        EXPECT_EQ(dialog->Execute(), GetParam().confirmed);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(WindowsUpBesides(owner), "");
        // The dialog object may go only when the event loop runs again, so its removal is waited
        // for rather than expected at once.
        EXPECT_TRUE(QTest::qWaitFor([this] { return owner.findChildren<QFileDialog*>().isEmpty(); }))
            << "the dialog stayed";
    }
    ASSERT_EQ(driver.Dialogs().size(), 2);
    if (GetParam().confirmed) {
        EXPECT_TRUE(driver.Dialogs()[0].completerShown) << "the case never had the matches listed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, FileDialogEndingTest,
    testing::Values(
        EndingCase{"EnterWithTheMatchesListed",
                   [](testing_dialogs::FileDialogDriver& d, const QString& existing) {
                       // The dialogs start on the preset's folder, which is also where this file
                       // lies, so the bare name is enough to bring up a match.
                       d.ConfirmAsTyped(QFileInfo(existing).fileName());
                   },
                   true},
        EndingCase{"Cancel", [](testing_dialogs::FileDialogDriver& d, const QString&) { d.Cancel(); }, false}),
    [](const testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST_F(FileDialogTest, OpenAcceptsAFileThatDoesNotExist)
{
    const QString missing = home.Path(QStringLiteral("Documents/missing.txt"));
    driver.Confirm(missing);
    EXPECT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName(), missing);
    // Confirming only records the name; it must not create the file.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(FileDialogTest, SaveTakesAnExistingFileWithoutAsking)
{
    const QString existing = home.Path(QStringLiteral("old.txt"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();

    driver.Confirm(existing);
    EXPECT_TRUE(save->Execute());
    // A true result alone would not rule out a question on the way, so the count is checked as
    // well.
    EXPECT_EQ(driver.Questions(), 0);
    EXPECT_EQ(driver.Stuck(), 0);
    EXPECT_EQ(save->FileName(), existing);
}

}  // namespace
