/*
 * Works the main window with key presses and clicks and checks its two lists, the global
 * CurrentTable behind them, the error boxes and what screen readers are told. A row typed into the
 * three edits goes into CurrentTable and ListBox1 together; Button5 hands the table's rows over to
 * ListBox2 and leaves the table empty, and Button4 clears ListBox1 and the table. Most behaviour
 * tests use the fixture's fresh window and count on it starting with an empty table. The layout
 * suites build windows of their own for a given resolution and compare them with the designed
 * rectangles.
 */
#include "mainwindow/tform1.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "table/tfunction.h"
#include "tests/mainwindow/messageloop.h"
#include "tests/support/announcements.h"
#include "tests/support/listitems.h"
#include "ui/announcer.h"
#include "ui/application.h"
#include "ui/designscale.h"
#include "ui/edit.h"
#include "ui/errorbox.h"
#include "ui/listbox.h"

namespace {

using testing_lists::Items;

// The main window, shown and active, with its error box captured.
class TForm1Test : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        form->show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks and the keys sent to the focused widget depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override { form.reset(); }

    // Types into the three edits as a user would, ending in Edit1.
    void TypeRow(const QString& x, const QString& y, const QString& r)
    {
        // Only the first element spells out std::pair; the braced ones after it take its type.
        for (const auto& [edit, text] : {std::pair{form->Edit1, x}, {form->Edit2, y}, {form->Edit3, r}}) {
            QTest::mouseClick(edit, Qt::LeftButton);
            // Adding a row leaves the texts in the edits, so the text of an earlier row has to be
            // removed before the new one is typed.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
        }
        // Return is sent to Edit1 by the callers, and the Tab tests count their steps from here.
        QTest::mouseClick(form->Edit1, Qt::LeftButton);
    }

    // Goes through the same key press as a user's entry, so a text that is not a number ends in a
    // captured error and no row.
    void AddRow(const QString& x, const QString& y, const QString& r)
    {
        TypeRow(x, y, r);
        QTest::keyClick(form->Edit1, Qt::Key_Return);
    }

    // Declared before the window, so the capture is in place before the window is built and is
    // destroyed after it.
    ui::ErrorBoxCapture errors;
    std::unique_ptr<TForm1> form;
};

TEST_F(TForm1Test, StartsEmptyWithTheFocusInEdit1)
{
    EXPECT_EQ(Form1, form.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Вирмета"));
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_EQ(form->ListBox2->count(), 0);
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    EXPECT_TRUE(form->Edit3->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    ASSERT_NE(CurrentTable, nullptr);
    EXPECT_EQ(CurrentTable->Count(), 0);
    // This capacity is the limit that TheHundredAndFirstRowIsDropped runs into.
    EXPECT_EQ(CurrentTable->Capacity(), 100);
}

// The parameter is an index from 0 to 2 into the edits, and the test name adds one to it: 0 runs
// as Edit1.
class EnterInEditTest : public TForm1Test, public testing::WithParamInterface<int> {};

TEST_P(EnterInEditTest, AddsTheRowAndKeepsTextsAndFocus)
{
    TypeRow(QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"));
    ui::TEdit* edits[] = {form->Edit1, form->Edit2, form->Edit3};
    ui::TEdit* edit = edits[GetParam()];
    // TypeRow ends in Edit1, so the focus has to be moved to the edit under test before Return is
    // pressed there.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Return);

    EXPECT_EQ(Items(*form->ListBox1), QStringList{QStringLiteral("5 - 6 - 7")});
    EXPECT_EQ(CurrentTable->Count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // Since the texts stay, pressing Return once more would add the same row again.
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("5"));
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("6"));
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("7"));
    EXPECT_TRUE(errors.Texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Edits, EnterInEditTest, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) { return "Edit" + std::to_string(info.param + 1); });

TEST_F(TForm1Test, AddButtonClickAddsTheRow)
{
    TypeRow(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_EQ(Items(*form->ListBox1), QStringList{QStringLiteral("1 - 2 - 3")});
}

TEST_F(TForm1Test, ReadsHexadecimalSignsAndLeadingSpaces)
{
    // A dollar sign marks hexadecimal, so $1F is 1 * 16 + 15 = 31. The spaces before -7 and the
    // plus of +0 are dropped, and the minus of -7 stands beside the separator in the list.
    AddRow(QStringLiteral("$1F"), QStringLiteral("  -7"), QStringLiteral("+0"));
    EXPECT_EQ(Items(*form->ListBox1), QStringList{QStringLiteral("31 - -7 - 0")});
}

// One text for Edit1, with 2 and 3 in the other edits. `row` is the expected list line and is read
// only when `accepted` is true.
struct EntryCase {
    const char* name;
    const char* text;
    bool accepted;
    const char* row;
};

class EntryTest : public TForm1Test, public testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTest, AcceptsIntegersAndNamesTheRefusedText)
{
    const EntryCase& c = GetParam();
    TypeRow(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    // Replaces the typed 1 without key events, so that the tab in one of the cases ends up in the
    // edit instead of acting as a key.
    form->Edit1->setText(QString::fromUtf8(c.text));
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    if (c.accepted) {
        EXPECT_TRUE(errors.Texts().isEmpty());
        EXPECT_EQ(Items(*form->ListBox1), QStringList{QString::fromUtf8(c.row)});
    } else {
        // The message quotes the text unchanged, so even the spaces, the tab and the markup among
        // the cases must come back as entered.
        const QString message = QStringLiteral("'%1' is not a valid integer value.").arg(QString::fromUtf8(c.text));
        EXPECT_EQ(errors.Texts(), QStringList{message});
        EXPECT_EQ(errors.Captions(), QStringList{ui::ApplicationTitle()});
        EXPECT_EQ(form->ListBox1->count(), 0);
        EXPECT_EQ(CurrentTable->Count(), 0);
        // The refused text stays in the edit, where the user can correct it.
        EXPECT_EQ(form->Edit1->text(), QString::fromUtf8(c.text));
    }
}

// The limits are those of a signed 32-bit integer: 2147483647 is taken and 2147483648 is not.
// $100000000 is 2 to the power of 32, one digit more than 32 bits can hold. Spaces are allowed in
// front of a number, as an earlier test shows, but not after the sign or at the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, EntryTest,
    testing::Values(EntryCase{"Largest", "2147483647", true, "2147483647 - 2 - 3"},
                    EntryCase{"Smallest", "-2147483648", true, "-2147483648 - 2 - 3"},
                    EntryCase{"OnePastLargest", "2147483648", false, ""},
                    EntryCase{"OnePastSmallest", "-2147483649", false, ""},
                    EntryCase{"NineHexDigits", "$100000000", false, ""},
                    EntryCase{"PrefixAlone", "0x", false, ""},
                    EntryCase{"SpaceAfterSign", "- 5", false, ""},
                    EntryCase{"TwoSigns", "+-5", false, ""},
                    EntryCase{"TrailingSpace", "7 ", false, ""},
                    EntryCase{"Tab", "\t5", false, ""},
                    EntryCase{"Empty", "", false, ""},
                    EntryCase{"Markup", "<b>x</b>", false, ""},
                    EntryCase{"Letter", "12a", false, ""},
                    // Beyond Latin-1: the message must carry the text as typed.
                    EntryCase{"CyrillicLetters", "двенадцать", false, ""}),
    [](const testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

TEST_F(TForm1Test, ReadsATextBeyondQtsDefaultLengthWhole)
{
    TypeRow(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    // QLineEdit cuts text at 32767 characters by default. The 5 is character 40001, so a cut text
    // would hold spaces alone and be refused.
    form->Edit1->setText(QString(40000, QLatin1Char(' ')) + QLatin1Char('5'));
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_TRUE(errors.Texts().isEmpty());
    EXPECT_EQ(Items(*form->ListBox1), QStringList{QStringLiteral("5 - 2 - 3")});
}

// R is converted before X and the first refusal ends the entry, so one message appears although
// two texts are wrong.
TEST_F(TForm1Test, NamesRBeforeXWhenBothAreInvalid)
{
    AddRow(QStringLiteral("bad x"), QStringLiteral("2"), QStringLiteral("bad r"));
    EXPECT_EQ(errors.Texts(), QStringList{QStringLiteral("'bad r' is not a valid integer value.")});
}

TEST_F(TForm1Test, NamesYBeforeX)
{
    // R is valid here, which leaves Y and X to compete. With the test before, this pins that X is
    // converted last; the order of R and Y is not covered.
    AddRow(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("3"));
    EXPECT_EQ(errors.Texts(), QStringList{QStringLiteral("'y' is not a valid integer value.")});
}

TEST_F(TForm1Test, RefusedTextLeavesTheListsAsTheyWere)
{
    AddRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    // The bad text is in R while X and Y are valid, so nothing may be stored from a row that is
    // only partly readable.
    AddRow(QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("z"));
    EXPECT_EQ(Items(*form->ListBox1), QStringList{QStringLiteral("1 - 1 - 1")});
    EXPECT_EQ(CurrentTable->Count(), 1);
}

TEST_F(TForm1Test, TabCyclesThroughTheTabStopsBothWays)
{
    // Starts from Edit1, which has the focus in a new window, and comes back to it after five
    // steps. ListBox1 and Button1 to Button4 are passed over.
    const std::vector<QWidget*> forward = {form->Edit2, form->ListBox2, form->Button5, form->Edit3, form->Edit1};
    for (QWidget* expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    const std::vector<QWidget*> backward = {form->Edit3, form->Button5, form->ListBox2, form->Edit2, form->Edit1};
    for (QWidget* expected : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
}

// The table and the edits are empty here, so Button1 opens no dialog, Button2 ends in a captured
// error box and Button4 has nothing to clear.
TEST_F(TForm1Test, ButtonsWithoutTabStopTakeTheFocusWhenClicked)
{
    // Button3 would open the file dialog; the others run at once.
    for (QPushButton* button : {form->Button1, form->Button2, form->Button4}) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), button) << button->objectName().toStdString();
    }
}

TEST_F(TForm1Test, EnterOnAFocusedButtonRunsThatButton)
{
    TypeRow(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), form->Button4);
    // click() runs the button without a mouse press and so leaves the focus on Button4, where the
    // Return below has to arrive. The two calls add the same row twice.
    form->Button2->click();
    form->Button2->click();
    ASSERT_EQ(form->ListBox1->count(), 2);

    QTest::keyClick(form->Button4, Qt::Key_Return);

    EXPECT_EQ(form->ListBox1->count(), 0) << "Enter cleared instead of adding";
    EXPECT_EQ(CurrentTable->Count(), 0);
}

TEST_F(TForm1Test, EnterOnButton5ReachedByTabHandsOver)
{
    AddRow(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    // AddRow leaves the focus in Edit1; three Tabs lead over Edit2 and ListBox2 to Button5.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), form->Button5);
    QTest::keyClick(form->Button5, Qt::Key_Return);
    EXPECT_EQ(Items(*form->ListBox2), QStringList{QStringLiteral("1 - 2 - 3")});
    EXPECT_EQ(CurrentTable->Count(), 0);
}

TEST_F(TForm1Test, EscapeChangesNothing)
{
    TypeRow(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    QTest::keyClick(form->Edit1, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("1"));
    EXPECT_EQ(form->ListBox1->count(), 0);
}

// The table holds 100 rows. Row 101 is dropped in silence: no error box, no list line and no
// announcement.
TEST_F(TForm1Test, TheHundredAndFirstRowIsDropped)
{
    testing_a11y::AnnouncementCapture told(*form->findChild<ui::Announcer*>());
    for (int i = 1; i <= 101; ++i) {
        form->Edit1->setText(QString::number(i));
        form->Edit2->setText(QStringLiteral("0"));
        form->Edit3->setText(QStringLiteral("0"));
        QTest::keyClick(form->Edit1, Qt::Key_Return);
    }
    EXPECT_EQ(CurrentTable->Count(), 100);
    ASSERT_EQ(form->ListBox1->count(), 100);
    // List items count from 0, so item 99 is row 100, the last one that fitted.
    EXPECT_EQ(form->ListBox1->item(99)->text(), QStringLiteral("100 - 0 - 0"));
    EXPECT_TRUE(errors.Texts().isEmpty());
    const QStringList announced = told.Take();
    ASSERT_EQ(announced.size(), 100) << "the dropped row was announced";
    EXPECT_EQ(announced.back(), QStringLiteral("Таблица №1, строка 100: 100 - 0 - 0"));
}

TEST_F(TForm1Test, ScreenReadersHearWhatEachCommandDidToTheLists)
{
    auto* announcer = form->findChild<ui::Announcer*>();
    ASSERT_NE(announcer, nullptr);
    testing_a11y::AnnouncementCapture told(*announcer);
    // One command and what screen readers should be told about it; an empty list means that
    // nothing is said.
    struct StepCase {
        const char* name;
        std::function<void()> step;
        QStringList announced;
    };
    // The steps run in this order on one window and build on each other. Two rows are added and a
    // third is refused, so the hand-over reports 2; a second hand-over finds the table empty but
    // still reports 0. The next row is numbered 1 again because the table was emptied. The save
    // comes after Clear, so it has no rows to write and opens no dialog.
    const StepCase steps[] = {
        {"Add", [this] { AddRow(QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")); },
         {QStringLiteral("Таблица №1, строка 1: 5 - 6 - 7")}},
        {"AddAsRead", [this] { AddRow(QStringLiteral("$1F"), QStringLiteral("  -7"), QStringLiteral("+0")); },
         {QStringLiteral("Таблица №1, строка 2: 31 - -7 - 0")}},
        {"RefusedAdd", [this] { AddRow(QStringLiteral("12a"), QStringLiteral("6"), QStringLiteral("7")); }, {}},
        {"HandOver", [this] { QTest::mouseClick(form->Button5, Qt::LeftButton); },
         {QStringLiteral("Таблица №2, добавлено строк: 2")}},
        {"EmptyHandOver", [this] { QTest::mouseClick(form->Button5, Qt::LeftButton); },
         {QStringLiteral("Таблица №2, добавлено строк: 0")}},
        {"AddAfterHandOver", [this] { AddRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")); },
         {QStringLiteral("Таблица №1, строка 1: 1 - 1 - 1")}},
        {"Clear", [this] { QTest::mouseClick(form->Button4, Qt::LeftButton); },
         {QStringLiteral("Таблица №1 очищена")}},
        {"EmptySave", [this] { QTest::mouseClick(form->Button1, Qt::LeftButton); }, {}},
    };
    for (const StepCase& c : steps) {
        c.step();
        // Take() must also empty the capture, since each step is compared with its own
        // announcements alone.
        EXPECT_EQ(told.Take(), c.announced) << c.name;
    }
    // The one error comes from RefusedAdd.
    EXPECT_EQ(errors.Texts().size(), 1);
}

// Whether row `row` (from 1) of ListBox1 lies whole between its edges.
bool RowInView(const ui::TListBox& list, int row)
{
    const QRect rect = list.visualItemRect(list.item(row - 1));
    // The rectangle is in viewport coordinates and QRect::bottom() is the last pixel row inside
    // it. In a viewport 100 pixels high, a row with top 84 and height 16 has bottom 99 and still
    // counts as whole.
    return rect.top() >= 0 && rect.bottom() < list.viewport()->height();
}

TEST_F(TForm1Test, TheRowJustAddedIsInView)
{
    for (int i = 1; i <= 40; ++i) {
        AddRow(QString::number(i), QStringLiteral("0"), QStringLiteral("0"));
        ASSERT_EQ(form->ListBox1->count(), i);
        EXPECT_TRUE(RowInView(*form->ListBox1, i)) << "row " << i << " was added out of sight";
    }
    // Shows that 40 rows are more than the list can display; in a list tall enough for them the
    // checks above would pass without any scrolling.
    EXPECT_FALSE(RowInView(*form->ListBox1, 1));
}

TEST_F(TForm1Test, HandOverKeepsListBox1UntilTheNextAdd)
{
    AddRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    AddRow(QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"));
    AddRow(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("3"));
    const QStringList three = Items(*form->ListBox1);
    QTest::mouseClick(form->Button5, Qt::LeftButton);

    EXPECT_EQ(Items(*form->ListBox2), three);
    // The hand-over empties the table but not ListBox1, so from here until the next add the list
    // shows rows that the table no longer has.
    EXPECT_EQ(Items(*form->ListBox1), three);
    EXPECT_EQ(CurrentTable->Count(), 0);

    AddRow(QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("4"));
    // The first add after a hand-over clears the old lines, which brings the list and the table
    // back in step.
    EXPECT_EQ(Items(*form->ListBox1), QStringList{QStringLiteral("4 - 4 - 4")});
    EXPECT_EQ(Items(*form->ListBox2), three);
}

TEST_F(TForm1Test, TwoHandOversAppendInOrder)
{
    AddRow(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    AddRow(QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"));
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    AddRow(QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"));
    AddRow(QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"));
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    // The second hand-over adds below the first one's rows and brings none of them again, although
    // ListBox1 still showed them until row 3 was added.
    EXPECT_EQ(Items(*form->ListBox2), QStringList({QStringLiteral("1 - 0 - 0"), QStringLiteral("2 - 0 - 0"),
                                                   QStringLiteral("3 - 0 - 0"), QStringLiteral("4 - 0 - 0")}));
}

TEST_F(TForm1Test, HandOverOfAnEmptyTableAppendsNothing)
{
    AddRow(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    // ListBox1 still shows the row at this point, but the hand-over takes its rows from the table,
    // which is empty, so nothing is added twice.
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    EXPECT_EQ(Items(*form->ListBox2), QStringList{QStringLiteral("1 - 0 - 0")});
    EXPECT_EQ(CurrentTable->Count(), 0);
    EXPECT_TRUE(errors.Texts().isEmpty());
}

TEST_F(TForm1Test, ClearEmptiesListBox1AndTheTableButNotListBox2)
{
    AddRow(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    // By now row 1 is in ListBox2 only and row 2 in ListBox1 and the table, so the clear can be
    // seen to touch one side and not the other.
    AddRow(QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_EQ(CurrentTable->Count(), 0);
    EXPECT_EQ(CurrentTable->Capacity(), 100);
    EXPECT_EQ(Items(*form->ListBox2), QStringList{QStringLiteral("1 - 0 - 0")});
}

TEST_F(TForm1Test, RefusedItemStopsTheHandOverAndKeepsTheTable)
{
    AddRow(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    AddRow(QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"));
    AddRow(QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"));
    // With room for two items, the third insertion of the hand-over fails.
    form->ListBox2->SetItemLimit(2);
    // Kept to compare identity: after the failure CurrentTable must still be the same object, with
    // its three rows.
    const tfunction* before = CurrentTable.get();

    QTest::mouseClick(form->Button5, Qt::LeftButton);

    EXPECT_EQ(errors.Texts(), QStringList{QStringLiteral("Unable to insert a line.")});
    // Rows inserted before the failure are not taken back, so ListBox2 keeps two rows that are
    // still in the table as well.
    EXPECT_EQ(Items(*form->ListBox2), QStringList({QStringLiteral("1 - 0 - 0"), QStringLiteral("2 - 0 - 0")}));
    EXPECT_EQ(CurrentTable.get(), before);
    EXPECT_EQ(CurrentTable->Count(), 3);
    EXPECT_EQ(form->ListBox1->count(), 3);
    EXPECT_TRUE(form->isVisible()) << "the window carries on";
}

// One way for the user to leave the program.
struct CloseCase {
    const char* name;
    void (*close)(TForm1& form);
};

class CloseTest : public TForm1Test, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, EndsTheMessageLoopWithoutAQuestion)
{
    AddRow(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    // The loop ends because its last window closes, which works only while this Qt setting is on.
    ASSERT_TRUE(QApplication::quitOnLastWindowClosed());
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    bool questioned = false;
    // The zero timer fires once the loop is running; ending the application before exec() has
    // started would have no effect. With the form as context, the callback is dropped if the
    // window is gone.
    QTimer::singleShot(0, form.get(), [this, &questioned] {
        GetParam().close(*form);
        questioned = QApplication::activeModalWidget() != nullptr;
    });

    // 0 is the program's own end; the watchdog in RunMessageLoop would give 99.
    EXPECT_EQ(testing_window::RunMessageLoop(), 0);

    EXPECT_FALSE(questioned);
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(lastClosed.count(), 1);
    EXPECT_TRUE(errors.Texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CloseTest,
    testing::Values(CloseCase{"ExitItem", [](TForm1& form) { form.N5->trigger(); }},
                    CloseCase{"CloseBox", [](TForm1& form) { form.close(); }}),
    [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(TForm1Test, OuterGeometryIsAsDesigned)
{
    // frameGeometry includes the title bar and borders, so 721 by 484 is the size of the whole
    // window and not of its client area.
    EXPECT_EQ(form->frameGeometry(), QRect(312, 148, 721, 484));
    EXPECT_NE(form->minimumSize(), form->maximumSize()) << "the window is sizeable";
    // QRect::bottom() is the last row inside the rectangle: a menu bar at 0 with height 20 has
    // bottom 19, and the controls' area starts at 20.
    EXPECT_EQ(form->centralWidget()->y(), form->MainMenu1->geometry().bottom() + 1)
        << "controls sit in the client area below the menu bar";
}

TEST_F(TForm1Test, BackgroundAndFontAreAsDesigned)
{
    EXPECT_EQ(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
    EXPECT_EQ(form->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form->Edit1->font().pixelSize(), ui::ScaledFont(qRound(form->screen()->logicalDotsPerInch())).pixelSize());
}

// A control's object name and its rectangle as x, y, width and height at the design resolution,
// relative to the central widget.
struct ControlCase {
    const char* name;
    QRect designed;
};

// The order counts as well: LayoutOrderTest compares it with the order in which the window creates
// its controls.
const ControlCase kControls[] = {
    {"Label1", {10, 79, 8, 16}},     {"Label2", {10, 118, 9, 16}},    {"Label3", {473, 10, 81, 16}},
    {"Label4", {226, 10, 81, 16}},   {"Label5", {8, 152, 10, 16}},    {"Button2", {10, 20, 92, 30}},
    {"Edit1", {30, 69, 89, 24}},     {"Edit2", {30, 108, 89, 24}},    {"ListBox1", {148, 78, 237, 267}},
    {"Button1", {20, 180, 92, 30}},  {"Button3", {20, 219, 92, 31}},  {"Button4", {20, 258, 90, 31}},
    {"ListBox2", {404, 78, 237, 267}}, {"Button5", {20, 362, 197, 47}}, {"Edit3", {32, 144, 89, 24}},
};

class LayoutTest : public testing::TestWithParam<int> {};

TEST_P(LayoutTest, ControlsSitWhereDesignedScaledByTheTextHeight)
{
    const int ppi = GetParam();
    TForm1 window(ppi);
    const int textHeight = ui::TextHeight(ui::ScaledFont(ppi));
    if (ppi == ui::kDesignPixelsPerInch) {
        ASSERT_EQ(textHeight, 16);
    } else {
        // Makes sure that the other resolutions really change the scale; with the same text height
        // the loop below would only repeat the unscaled comparison.
        ASSERT_NE(textHeight, 16);
    }
    for (const ControlCase& c : kControls) {
        // Looks among the children of the central widget, so a control placed elsewhere in the
        // window is reported as missing.
        auto* control = window.centralWidget()->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        const QRect expected = ui::ScaleRect(c.designed, textHeight);
        if (qobject_cast<QLabel*>(control) != nullptr) {
            // A label is as large as its caption in the font actually used.
            EXPECT_EQ(control->pos(), expected.topLeft()) << c.name;
            EXPECT_EQ(control->size(), control->sizeHint()) << c.name;
        } else {
            EXPECT_EQ(control->geometry(), expected) << c.name;
        }
    }
    EXPECT_EQ(window.font().pixelSize(), ui::ScaledFont(ppi).pixelSize());
}

INSTANTIATE_TEST_SUITE_P(Resolutions, LayoutTest, testing::Values(96, 120, 144));

TEST(LayoutOrderTest, ControlsAreCreatedInTheDesignedOrder)
{
    TForm1 window(ui::kDesignPixelsPerInch);
    QStringList names;
    // children() lists objects in the order they were added and includes those that are not
    // widgets, so a layout or helper object under the central widget would fail the comparison
    // too.
    for (const QObject* child : window.centralWidget()->children()) {
        names.append(child->objectName());
    }
    QStringList expected;
    for (const ControlCase& c : kControls) {
        expected.append(QString::fromLatin1(c.name));
    }
    EXPECT_EQ(names, expected);
}

TEST_F(TForm1Test, ControlsKeepTheirPlacesWhenTheWindowIsResized)
{
    const QRect before = form->ListBox2->geometry();
    // Tried larger and then smaller than the designed window, since a layout or anchor could act
    // in either direction.
    form->resize(1000, 700);
    EXPECT_EQ(form->ListBox2->geometry(), before);
    form->resize(300, 200);
    EXPECT_EQ(form->ListBox2->geometry(), before);
}

TEST_F(TForm1Test, TheScreensResolutionDecidesTheLayout)
{
    // The fixture's window was built without a resolution; it must match one that is given the
    // screen's own.
    TForm1 atScreen(qRound(form->screen()->logicalDotsPerInch()));
    EXPECT_EQ(form->Button5->geometry(), atScreen.Button5->geometry());
}

TEST_F(TForm1Test, CaptionsAndMenuAreAsDesigned)
{
    EXPECT_EQ(form->Label1->text(), QStringLiteral("X"));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Y"));
    EXPECT_EQ(form->Label5->text(), QStringLiteral("R"));
    EXPECT_EQ(form->Label3->text(), QStringLiteral("Таблица №2"));
    EXPECT_EQ(form->Label4->text(), QStringLiteral("Таблица №1"));
    EXPECT_EQ(form->Button2->text(), QStringLiteral("Добавить"));
    EXPECT_EQ(form->Button1->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(form->Button3->text(), QStringLiteral("Загрузить"));
    EXPECT_EQ(form->Button4->text(), QStringLiteral("Очистить"));
    EXPECT_EQ(form->Button5->text(), QStringLiteral("Оставить вектор в покое"));

    // A native menu bar would be taken out of the window, and the controls' place below it would
    // no longer hold.
    EXPECT_FALSE(form->MainMenu1->isNativeMenuBar());
    ASSERT_EQ(form->MainMenu1->actions().size(), 1);
    EXPECT_EQ(form->MainMenu1->actions().front(), form->N1->menuAction());
    EXPECT_EQ(form->N1->title(), QStringLiteral("Файл"));
    // Compares the actions themselves, so their order and the separator's place between save and
    // exit are fixed too.
    EXPECT_EQ(form->N1->actions(), QList<QAction*>({form->N2, form->N3, form->N4, form->N5}));
    EXPECT_EQ(form->N2->text(), QStringLiteral("Загрузить"));
    EXPECT_EQ(form->N3->text(), QStringLiteral("Сохранить"));
    EXPECT_TRUE(form->N4->isSeparator());
    EXPECT_EQ(form->N5->text(), QStringLiteral("Выход"));
}

TEST_F(TForm1Test, NothingHasAShortcutOrAccessLetter)
{
    for (const QAction* action : form->findChildren<QAction*>()) {
        EXPECT_TRUE(action->shortcuts().isEmpty()) << action->objectName().toStdString();
        // In a caption Qt reads an ampersand as the mark of an access letter and sets up an Alt
        // shortcut from it.
        EXPECT_FALSE(action->text().contains(QLatin1Char('&'))) << action->objectName().toStdString();
    }
    for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        EXPECT_TRUE(button->shortcut().isEmpty()) << button->objectName().toStdString();
        EXPECT_FALSE(button->text().contains(QLatin1Char('&'))) << button->objectName().toStdString();
    }
    // Labels matter here because they have buddies: an access letter in a label would move the
    // focus to its edit.
    for (const QLabel* label : form->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QLatin1Char('&'))) << label->objectName().toStdString();
    }
    EXPECT_TRUE(form->findChildren<QShortcut*>().isEmpty());
}

TEST_F(TForm1Test, AltLettersNeitherMoveTheFocusNorOpenTheMenu)
{
    // Edit2 belongs to neither X nor R, so a jump caused by either of those captions would show as
    // a change of focus.
    QTest::mouseClick(form->Edit2, Qt::LeftButton);
    for (Qt::Key key : {Qt::Key_X, Qt::Key_R, Qt::Key_F}) {
        QTest::keyClick(form->Edit2, key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
    }
    // 0x0424 is the code point of Ф, the first letter of the menu's title. Qt has no named key for
    // it, hence the cast, and the letter is passed along as the text of the key event.
    QTest::sendKeyEvent(QTest::Click, form->Edit2, static_cast<Qt::Key>(0x0424), QStringLiteral("Ф"),
                        Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(TForm1Test, LabelsNameTheirEditsAndListsCarryTheirHeadings)
{
    // Label5 belongs to Edit3; the numbers of labels and edits do not match here.
    const std::pair<QWidget*, QLabel*> named[] = {
        {form->Edit1, form->Label1}, {form->Edit2, form->Label2}, {form->Edit3, form->Label5}};
    for (const auto& [edit, label] : named) {
        EXPECT_EQ(label->buddy(), edit);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), label->text()) << edit->objectName().toStdString();
        bool labelled = false;
        // Each entry pairs a related object with the kind of relation. The edit must list its own
        // label among them, because an equal name alone would not show where the name came from.
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) {
            labelled = labelled || other->object() == label;
        }
        EXPECT_TRUE(labelled) << edit->objectName().toStdString();
    }
    // The lists have no buddy label; they are expected to carry the text of the heading above them
    // as their name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->ListBox1)->text(QAccessible::Name),
              QStringLiteral("Таблица №1"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->ListBox2)->text(QAccessible::Name),
              QStringLiteral("Таблица №2"));
}

TEST_F(TForm1Test, ButtonsAndMenuItemsAreNamedByTheirCaptions)
{
    const std::pair<QWidget*, const char*> buttons[] = {
        {form->Button2, "Добавить"}, {form->Button1, "Сохранить"}, {form->Button3, "Загрузить"},
        {form->Button4, "Очистить"}, {form->Button5, "Оставить вектор в покое"}};
    for (const auto& [button, caption] : buttons) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(caption));
    }

    QAccessibleInterface* menuBar = QAccessible::queryAccessibleInterface(form->MainMenu1);
    ASSERT_NE(menuBar, nullptr);
    ASSERT_EQ(menuBar->childCount(), 1);
    EXPECT_EQ(menuBar->child(0)->text(QAccessible::Name), QStringLiteral("Файл"));

    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(form->N1);
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (int i = 0; i < menu->childCount(); ++i) {
        // The separator is a child of the menu as well but has no caption, so it is left out of
        // the names compared below.
        if (menu->child(i)->role() != QAccessible::Separator) names.append(menu->child(i)->text(QAccessible::Name));
    }
    EXPECT_EQ(names, QStringList({QStringLiteral("Загрузить"), QStringLiteral("Сохранить"), QStringLiteral("Выход")}));
}

}  // namespace
