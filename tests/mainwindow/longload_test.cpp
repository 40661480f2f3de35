// A load that lasts: the window stays alive and takes no input, a progress
// dialog shows after its delay, and each way the load can end leaves the
// table and the lists as the user expects. The load is made to last by
// holding one of its reads at the system-call seam, never by the clock.

#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include "table/tfunction.h"
#include "tests/mainwindow/messageloop.h"
#include "tests/mainwindow/readhold.h"
#include "tests/mainwindow/windowfixture.h"
#include "tests/ui/script.h"
#include "ui/application.h"
#include "ui/modalread.h"
#include "ui/progressdialog.h"

namespace {

using testing_window::Items;
using testing_window::ReadHold;

// The reader asks for 128 KiB at a time: holding the third read leaves the
// load a quarter through a 1 MiB file.
constexpr int kHeldRead = 3;
constexpr int kQuarterLow = ui::TProgressDialog::kSteps / 4 - 1;
constexpr int kQuarterHigh = ui::TProgressDialog::kSteps / 4;

// About 1 MiB of rows "i 0 0", i from 1, then `tail`.
QByteArray LongTableFile(const QByteArray& tail)
{
    QByteArray bytes;
    for (int i = 1; bytes.size() < 1024 * 1024; ++i) {
        bytes += QByteArray::number(i) + " 0 0\r\n";
    }
    return bytes + tail;
}

QStringList FirstHundredRows()
{
    QStringList rows;
    for (int i = 1; i <= 100; ++i) {
        rows.append(QString::number(i) + QStringLiteral(" - 0 - 0"));
    }
    return rows;
}

class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};

// What the user sees of the table before the load.
struct Snapshot {
    const tfunction* table;
    int count;
    QStringList list1;
    int currentRow1;
    QStringList list2;
    QString edit2;

    bool operator==(const Snapshot&) const = default;

    friend void PrintTo(const Snapshot& s, std::ostream* out)
    {
        *out << "table " << s.table << " of " << s.count << " rows; list 1 [" << s.list1.join(u'|').toStdString()
             << "] at row " << s.currentRow1 << "; list 2 [" << s.list2.join(u'|').toStdString() << "]; Edit2 '"
             << s.edit2.toStdString() << "'";
    }
};

class LongLoadTest : public testing_window::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The first list shows two rows the table no longer holds (they
        // were handed over), with the second selected: a refill would show.
        AddRow(1, 2, 3);
        AddRow(4, 5, 6);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        form->ListBox1->setCurrentRow(1);
        ASSERT_EQ(CurrentTable->Count(), 0);
        ASSERT_EQ(form->ListBox1->count(), 2);
    }

    Snapshot Now() const
    {
        return {CurrentTable.get(),         CurrentTable->Count(),      Items(*form->ListBox1),
                form->ListBox1->currentRow(), Items(*form->ListBox2), form->Edit2->text()};
    }

    QProgressDialog* Dialog() const { return form->findChild<QProgressDialog*>(); }

    bool DialogShown() const { return Dialog() != nullptr && Dialog()->isVisible(); }

    // While the read is held, the window paints, answers a screen reader and
    // runs no command asked for by a click, a key or a screen reader; then
    // the progress dialog shows a quarter read and `stop` runs, after which
    // the read goes on.
    void ScriptTheLoad(std::function<void(QProgressDialog&)> stop)
    {
        const QString path = Path(QStringLiteral("long.txt"));
        WriteFile(path, LongTableFile(tail));
        dialogs.Confirm(path);
        before = Now();

        script.Then("the held read", &ReadHold::Holding, [this] {
            paints = std::make_unique<PaintCounter>(*form->ListBox1->viewport());
            form->ListBox1->viewport()->update();
            // Clear by a click, Add by Enter in an edit, typing.
            QTest::mouseClick(form->Button4, Qt::LeftButton);
            QTest::keyClick(form->Edit1, Qt::Key_Return);
            QTest::keyClicks(form->Edit2, QStringLiteral("77"));
            EXPECT_EQ(Now(), before) << "input reached the window during the load";
            pressed = std::make_unique<QSignalSpy>(form->Button4, &QPushButton::clicked);
            QAccessibleInterface* clear = QAccessible::queryAccessibleInterface(form->Button4);
            ASSERT_NE(clear->actionInterface(), nullptr);
            clear->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        });
        script.Then("a repaint of the list", [this] { return paints->paints > 0; }, [this] {
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->ListBox1);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->childCount(), 2);
            EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("4 - 5 - 6"));
        });
        script.Then("the screen reader's press of Clear", [this] { return !pressed->isEmpty(); },
                    [this] { EXPECT_EQ(Now(), before) << "a command ran during the load"; });
        script.Then("the progress dialog", [this] { return DialogShown(); }, [this] {
            EXPECT_EQ(Dialog()->labelText(), QStringLiteral("Загрузка…"));
            const auto* cancel = Dialog()->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), QStringLiteral("Отмена"));
            EXPECT_EQ(Dialog()->windowTitle(), ui::ApplicationTitle());
            // Qt drops the close box of a window that a modal window blocks.
            EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
            QTest::mouseClick(form->Button4, Qt::LeftButton);
            EXPECT_EQ(Now(), before);
        });
        script.Then(
            "a quarter read on the bar",
            [this] { return Dialog()->value() >= kQuarterLow && Dialog()->value() <= kQuarterHigh; },
            [stop, this] {
                if (stop) {
                    stop(*Dialog());
                }
                ReadHold::Release();
            });
    }

    void ExpectTheScriptRan() { EXPECT_EQ(script.Missed(), "") << "never came"; }

    void ExpectNoDialogLeft() { EXPECT_EQ(Dialog(), nullptr) << "the progress dialog outlived the load"; }

    QByteArray tail;
    ReadHold hold{kHeldRead};
    testing_steps::Script script{&ReadHold::Release};
    Snapshot before{};
    std::unique_ptr<PaintCounter> paints;
    std::unique_ptr<QSignalSpy> pressed;
};

struct EndCase {
    const char* name;
    const char* tail;
    QStringList boxes;
};

class LongLoadEndsTest : public LongLoadTest, public testing::WithParamInterface<EndCase> {};

TEST_P(LongLoadEndsTest, ListsTheRowsAsAShortLoadWould)
{
    tail = GetParam().tail;
    ScriptTheLoad({});
    QTest::mouseClick(form->Button3, Qt::LeftButton);

    ExpectTheScriptRan();
    ExpectNoDialogLeft();
    EXPECT_EQ(errors.Texts(), GetParam().boxes);
    EXPECT_NE(CurrentTable.get(), before.table);
    EXPECT_EQ(CurrentTable->Count(), 100);
    EXPECT_EQ(Items(*form->ListBox1), FirstHundredRows());
    EXPECT_EQ(Items(*form->ListBox2), before.list2);
    EXPECT_GT(ReadHold::Reads(), kHeldRead) << "the file was read to its end";
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LongLoadEndsTest,
    testing::Values(EndCase{"Finished", "", {}},
                    EndCase{"MalformedNumberAtTheEnd", "7 7z 7\r\n", {QStringLiteral("Invalid numeric input.")}}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

struct StopCase {
    const char* name;
    void (*stop)(QProgressDialog& dialog);
};

class LongLoadStopTest : public LongLoadTest, public testing::WithParamInterface<StopCase> {};

TEST_P(LongLoadStopTest, LeavesTheTableAndBothListsAsTheyWere)
{
    ScriptTheLoad([](QProgressDialog& dialog) {
        GetParam().stop(dialog);
        EXPECT_FALSE(dialog.isVisible()) << "the dialog waits for the read";
    });
    QTest::mouseClick(form->Button3, Qt::LeftButton);

    ExpectTheScriptRan();
    ExpectNoDialogLeft();
    EXPECT_TRUE(errors.Texts().isEmpty());
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(ReadHold::Reads(), kHeldRead) << "the read went on past the next block";
    EXPECT_TRUE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LongLoadStopTest,
    testing::Values(StopCase{"CancelButton",
                             [](QProgressDialog& dialog) {
                                 QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
                             }},
                    StopCase{"Escape", [](QProgressDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
                    StopCase{"DialogCloseBox",
                             [](QProgressDialog& dialog) {
                                 QCloseEvent close;
                                 QCoreApplication::sendEvent(dialog.windowHandle(), &close);
                             }}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST_F(LongLoadTest, WindowCloseBoxStopsTheReadAndEndsTheProgram)
{
    ASSERT_TRUE(QApplication::quitOnLastWindowClosed());
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    ScriptTheLoad([this](QProgressDialog&) {
        // What the window system sends for the close box.
        QCloseEvent close;
        QCoreApplication::sendEvent(form->windowHandle(), &close);
    });
    QTimer::singleShot(0, form.get(), [this] { QTest::mouseClick(form->Button3, Qt::LeftButton); });

    EXPECT_EQ(testing_window::RunMessageLoop(), 0);

    ExpectTheScriptRan();
    ExpectNoDialogLeft();
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(lastClosed.count(), 1);
    EXPECT_TRUE(errors.Texts().isEmpty());
    EXPECT_EQ(ReadHold::Reads(), kHeldRead) << "the read went on past the next block";
}

// Counts the progress dialogs shown.
class DialogShows final : public QObject {
public:
    DialogShows() { qApp->installEventFilter(this); }
    ~DialogShows() override { qApp->removeEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        shows += event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched) != nullptr;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(LongLoadTest, ShortLoadShowsNoDialog)
{
    const QString path = Path(QStringLiteral("short.txt"));
    WriteFile(path, "1 2 3\r\n");
    QElapsedTimer lasted;
    dialogs.Confirm(path, [&lasted] { lasted.start(); });
    const DialogShows shown;
    ReadHold::Release();
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    const qint64 loadMs = lasted.isValid() ? lasted.elapsed() : 0;

    ExpectNoDialogLeft();
    EXPECT_EQ(Items(*form->ListBox1), QStringList{QStringLiteral("1 - 2 - 3")});
    // The dialog comes once a load has lasted its delay; on a machine busy
    // enough to stretch even this load that long, it may.
    if (loadMs >= ui::kProgressDelayMs) {
        GTEST_SKIP() << "the load lasted " << loadMs << " ms, past the dialog's delay";
    }
    EXPECT_EQ(shown.shows, 0);
}

}  // namespace
