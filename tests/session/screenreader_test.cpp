// What a screen reader is told: the real program on a desktop of the test's
// own, used by keyboard as a blind user uses it, with the events of the
// accessibility bus logged by a listener of the test's own. Screen readers
// speak what happens at the focus and the notifications that show; a
// command that changes a list the focus is not in must therefore end in a
// notification that says what it did, after the list has told of the items
// it gained or lost.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/desktop/windowmanager.h"
#include "tests/desktop/xsession.h"
#include "tests/session/accessible.h"
#include "tests/session/eventlog.h"
#include "tests/session/programmodel.h"
#include "tests/session/programview.h"
#include "tests/session/xinput.h"

namespace {

using testing_a11y::Accessible;
using testing_a11y::Event;
using testing_a11y::EventIs;
using testing_a11y::FindFirst;
using testing_a11y::Is;
using testing_a11y::Matching;
using testing_a11y::State;
using testing_session::Control;
using testing_session::NameOf;
using testing_session::NextTabStop;

// Tab has five stops to visit, so ten presses go round twice; the limit ends the loop when the
// focus never reaches its goal.
constexpr int kMaxTabs = 10;

// Each event starts with a line break, so the result can be put straight after a message; no
// events add nothing to it.
std::string Joined(const std::vector<Event>& events)
{
    std::string text;
    for (const Event& event : events) {
        text += "\n  " + event.Describe();
    }
    return text;
}

// The data of each event: the items a list gained or lost.
std::vector<std::string> DataOf(const std::vector<Event>& events)
{
    std::vector<std::string> data;
    for (const Event& event : events) {
        data.push_back(event.data);
    }
    return data;
}

// A detail1 of 1 means the state was gained. The same notification sends 0 when it hides, which
// must not count as shown.
auto NotificationShown(const std::string& text)
{
    return EventIs("object:state-changed:showing", "notification", text, 1);
}

// `change` is "add" or "remove". The list itself is the source of the event; the item that came or
// went is in its data.
auto ListChanged(const std::string& change, const std::string& list)
{
    return EventIs("object:children-changed:" + change, "list", list);
}

// Gives each case a desktop and a program of its own. SetUp leaves the focus in X with the
// starting events used up; the helpers then send keys and wait for the visible result before the
// next step, since keys sent ahead of the program could land in the wrong control.
class ScreenReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in SetUp keeps the case's body from running, so the bodies can
        // use the pointers set below without a check.
        if (const auto missing = testing_x::MissingDesktop(testing_x::Openbox())) {
            GTEST_SKIP() << "SKIP: " << *missing;
        }
        ASSERT_TRUE(desktop.Start(testing_x::Openbox())) << desktop.Error();
        // Both variables must be set before the reader is made: it finds its session bus through
        // this process's environment.
        qputenv("DISPLAY", desktop.Display());
        qputenv("DBUS_SESSION_BUS_ADDRESS", desktop.BusAddress().toUtf8());
        reader = std::make_unique<testing_a11y::ScreenReader>();
        ASSERT_TRUE(reader->IsConnected()) << "no accessibility bus, or a case before this one in this process "
                                           << "(run one case a process, as ctest does)";
        // Listening before the program starts, so that it sends its events
        // from the first.
        log = std::make_unique<testing_a11y::EventLog>(desktop, VIRMETA_EVENT_LOG);
        ASSERT_TRUE(log->IsListening()) << "the event log does not listen";
        QProcess& program = desktop.StartProgram(QStringLiteral(VIRMETA_EXECUTABLE), {});
        pid = program.processId();
        ASSERT_TRUE(desktop.WaitForWindow(program, QByteArrayLiteral("Вирмета"))) << desktop.Error();
        view = std::make_unique<testing_session::ProgramView>(pid);
        ASSERT_TRUE(view->IsAttached()) << "the program offers no window on the accessibility bus";
        input = std::make_unique<testing_x::XInput>(desktop.Display());
        ASSERT_TRUE(input->IsConnected());
        ASSERT_TRUE(testing_x::PollUntil([this] { return view->Focus() == Control::Edit1; }, testing_x::kAnswerTimeoutMs));
        // Shows that the log hears this very program, and takes the events of its start out of the
        // way of the waits to come.
        ASSERT_FALSE(log->WaitFor(pid, EventIs("focus:", "text", "X")).empty()) << "the log hears no focus";
    }

    // Tab, or Shift+Tab, until `control` has the focus.
    void TabTo(Control control, bool backwards = false)
    {
        // The focus is read anew at each step and the model says where one key must take it. A
        // wrong stop on the way thus fails at once, even if the goal would have been reached
        // later.
        for (int i = 0; i < kMaxTabs && view->Focus() != control; ++i) {
            const std::optional<Control> from = view->Focus();
            ASSERT_TRUE(from) << "nothing of the window has the focus";
            const Control next = NextTabStop(*from, backwards);
            ASSERT_TRUE(input->Keys(backwards ? "shift+Tab" : "Tab"));
            ASSERT_TRUE(testing_x::PollUntil([&] { return view->Focus() == next; }, testing_x::kAnswerTimeoutMs));
        }
        ASSERT_EQ(view->Focus(), control) << NameOf(control) << " is not reached by Tab";
    }

    void TypeInto(Control edit, const std::string& text)
    {
        TabTo(edit);
        // Selecting all and deleting first makes the new text replace the old one instead of
        // joining it.
        ASSERT_TRUE(input->Keys("ctrl+a") && input->Keys("BackSpace") && input->Type(text));
        ASSERT_TRUE(testing_x::PollUntil([&] { return view->Text(edit) == text; }, testing_x::kAnswerTimeoutMs))
            << NameOf(edit) << " shows \"" << view->Text(edit) << "\"";
    }

    // Types the row into X, Y and R and presses Enter in R.
    void Add(const std::string& x, const std::string& y, const std::string& r)
    {
        // The order matters: R comes last, so that Enter is pressed there. For a further row, Tab
        // wraps round from R to X.
        TypeInto(Control::Edit1, x);
        TypeInto(Control::Edit2, y);
        TypeInto(Control::Edit3, r);
        ASSERT_TRUE(input->Keys("Return"));
    }

    // Adds the row and waits until the program has told of it.
    void AddRow(const std::string& x, const std::string& y, const std::string& r, const std::string& announced)
    {
        Add(x, y, r);
        // The wait also uses up the events of the typing and of the list, up to the notification.
        ASSERT_FALSE(log->WaitFor(pid, NotificationShown(announced)).empty())
            << "no notification \"" << announced << "\"" << Joined(log->Drain(pid));
    }

    void Click(Control control)
    {
        // The place is asked for at the moment of the click, not remembered, so a window that has
        // moved is still hit.
        const QRect at = view->Of(control).Extents();
        ASSERT_FALSE(at.isEmpty()) << NameOf(control) << " has no place on the screen";
        ASSERT_TRUE(input->Click(at.center()));
    }

    // The program's showing window of `role`, once it shows.
    Accessible Showing(const std::string& role)
    {
        Accessible window;
        // EXPECT and not ASSERT, which can be used only in functions that return nothing. On a
        // timeout the caller gets an invalid window.
        EXPECT_TRUE(testing_x::PollUntil([&] { return (window = view->ShowingWindow(role)).IsValid(); }, testing_x::kAnswerTimeoutMs))
            << "no " << role << " came up";
        return window;
    }

    // Declared first and so destroyed last: the reader, the log, the view and the input all go
    // before the desktop they work on.
    testing_x::XSession desktop;
    std::unique_ptr<testing_a11y::ScreenReader> reader;
    std::unique_ptr<testing_a11y::EventLog> log;
    long long pid = -1;
    std::unique_ptr<testing_session::ProgramView> view;
    std::unique_ptr<testing_x::XInput> input;
};

TEST_F(ScreenReaderTest, AddTellsOfTheNewRowWhileTheFocusStaysInTheEdit)
{
    // The second row is typed otherwise than it is shown: "$1F" is 31 in hexadecimal, the blanks
    // before -7 vanish, and "+0" becomes 0. List and notification must both give the values, not
    // the typed texts.
    struct RowCase {
        const char* x;
        const char* y;
        const char* r;
        const char* rowText;
        const char* announced;
    };
    // The same row twice is two announcements.
    const RowCase rows[] = {{"5", "6", "7", "5 - 6 - 7", "Таблица №1, строка 1: 5 - 6 - 7"},
                            {"$1F", "  -7", "+0", "31 - -7 - 0", "Таблица №1, строка 2: 31 - -7 - 0"},
                            {"5", "6", "7", "5 - 6 - 7", "Таблица №1, строка 3: 5 - 6 - 7"}};
    // Grows by one row each round, as the first list does, and is what that list must report as
    // added.
    std::vector<std::string> listed;
    for (const RowCase& row : rows) {
        Add(row.x, row.y, row.r);
        const std::vector<Event> told = log->WaitFor(pid, NotificationShown(row.announced));
        ASSERT_FALSE(told.empty()) << "no notification \"" << row.announced << "\"" << Joined(log->Drain(pid));
        // The list is refilled: every row it had goes, then every row comes,
        // the new one last.
        listed.push_back("list item:" + std::string(row.rowText));
        EXPECT_EQ(DataOf(Matching(told, ListChanged("add", "Таблица №1"))), listed) << Joined(told);
        // The new row was not there to be removed, so the rounds expect 0, 1 and 2 removals.
        EXPECT_EQ(Matching(told, ListChanged("remove", "Таблица №1")).size(), listed.size() - 1) << Joined(told);
        // No name is given, so a focus on whichever row counts.
        EXPECT_TRUE(Matching(told, EventIs("object:state-changed:focused", "list item", std::nullopt, 1)).empty())
            << "a row took the focus" << Joined(told);
        EXPECT_EQ(view->Focus(), Control::Edit3);
    }
}

TEST_F(ScreenReaderTest, HandOverTellsOfTheRowsArrivingInTheSecondTable)
{
    AddRow("1", "2", "3", "Таблица №1, строка 1: 1 - 2 - 3");
    AddRow("4", "5", "6", "Таблица №1, строка 2: 4 - 5 - 6");
    // Backwards it is one step from R, where the last row was entered.
    TabTo(Control::Button5, true);
    struct HandOverCase {
        const char* announced;
        std::vector<std::string> arrived;
    };
    // The second hand-over has an empty table to hand over.
    const HandOverCase handOvers[] = {
        {"Таблица №2, добавлено строк: 2", {"list item:1 - 2 - 3", "list item:4 - 5 - 6"}},
        {"Таблица №2, добавлено строк: 0", {}}};
    for (const HandOverCase& handOver : handOvers) {
        // Leaves only what the coming Enter causes, so that an earlier event cannot satisfy the
        // checks.
        log->Drain(pid);
        ASSERT_TRUE(input->Keys("Return"));
        const std::vector<Event> told = log->WaitFor(pid, NotificationShown(handOver.announced));
        ASSERT_FALSE(told.empty()) << "no notification \"" << handOver.announced << "\"" << Joined(log->Drain(pid));
        EXPECT_EQ(DataOf(Matching(told, ListChanged("add", "Таблица №2"))), handOver.arrived) << Joined(told);
        // The hand-over empties the program's table but not the list that shows it, which is why
        // the second round announces 0 rows.
        EXPECT_TRUE(Matching(told, ListChanged("remove", "Таблица №1")).empty()) << "the first list changed";
    }
}

TEST_F(ScreenReaderTest, ClearTellsOfTheEmptiedList)
{
    AddRow("1", "2", "3", "Таблица №1, строка 1: 1 - 2 - 3");
    AddRow("4", "5", "6", "Таблица №1, строка 2: 4 - 5 - 6");
    log->Drain(pid);
    // Button4 is no tab stop, so it is clicked with the mouse.
    Click(Control::Button4);
    const std::vector<Event> told = log->WaitFor(pid, NotificationShown("Таблица №1 очищена"));
    ASSERT_FALSE(told.empty()) << "no notification of the emptied list" << Joined(log->Drain(pid));
    // The rows go from the last to the first, so the second row is reported before the first.
    EXPECT_EQ(DataOf(Matching(told, ListChanged("remove", "Таблица №1"))),
              (std::vector<std::string>{"list item:4 - 5 - 6", "list item:1 - 2 - 3"}))
        << Joined(told);
    EXPECT_EQ(view->ItemCount(Control::ListBox1), 0);
}

TEST_F(ScreenReaderTest, AnErrorIsAnAlertThatTakesTheFocusAndAddsNothing)
{
    // X is filled in last so that the focus is in it when Enter is pressed; the same edit must
    // have the focus again after the box.
    TypeInto(Control::Edit2, "6");
    TypeInto(Control::Edit3, "7");
    TypeInto(Control::Edit1, "12a");
    log->Drain(pid);
    ASSERT_TRUE(input->Keys("Return"));
    // The box becomes active before its button gets the focus, so waiting for the button brings
    // the activation along in `told`.
    const std::vector<Event> told = log->WaitFor(pid, EventIs("focus:", "push button", "OK"));
    ASSERT_FALSE(told.empty()) << "the error box's OK did not take the focus" << Joined(log->Drain(pid));
    EXPECT_FALSE(Matching(told, EventIs("window:activate", "alert")).empty()) << Joined(told);
    const Accessible alert = Showing("alert");
    EXPECT_EQ(testing_session::ProgramView::MessageOf(alert), "'12a' is not a valid integer value.");
    ASSERT_TRUE(input->Keys("Return"));
    // The handle from before is asked until the box is gone; a new search could not tell a closed
    // box from one not found.
    ASSERT_TRUE(testing_x::PollUntil([&] { return !alert.Has(State::Showing); }, testing_x::kAnswerTimeoutMs));
    ASSERT_TRUE(testing_x::PollUntil([&] { return view->Focus() == Control::Edit1; }, testing_x::kAnswerTimeoutMs));
    // After the box the window is active again; nothing else is told.
    const std::vector<Event> after = log->WaitFor(pid, EventIs("window:activate", "frame", "Вирмета"));
    ASSERT_FALSE(after.empty());
    // Joins both waits, so that the checks below cover the time from the first Enter until the
    // window is active again.
    const std::vector<Event> all = [&] {
        std::vector<Event> events = told;
        events.insert(events.end(), after.begin(), after.end());
        return events;
    }();
    EXPECT_TRUE(Matching(all, EventIs("object:state-changed:showing", "notification")).empty()) << Joined(all);
    EXPECT_TRUE(Matching(all, ListChanged("add", "Таблица №1")).empty()) << Joined(all);
}

TEST_F(ScreenReaderTest, ALongLoadSaysWhatItReadsAndCancelLeavesTheListsAlone)
{
    AddRow("1", "2", "3", "Таблица №1, строка 1: 1 - 2 - 3");
    // Gigabytes of blanks, in no space on the disk: read for many seconds.
    QFile big(QDir(desktop.Home()).filePath(QStringLiteral("long.txt")));
    // Growing the file by resize writes no data. The qint64 is needed because 8 << 30, which is
    // 8,589,934,592 bytes, does not fit a 32-bit int.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64{8} << 30));
    big.close();

    // Alt alone puts the focus on the menu bar and Down opens the menu. Each key waits until the
    // one before has taken effect.
    ASSERT_TRUE(input->Keys("alt"));
    ASSERT_TRUE(testing_x::PollUntil([&] { return view->FileMenu().Has(State::Focused); }, testing_x::kAnswerTimeoutMs));
    ASSERT_TRUE(input->Keys("Down"));
    ASSERT_TRUE(testing_x::PollUntil([&] { return view->FileMenuItem("Загрузить").Has(State::Focused); }, testing_x::kAnswerTimeoutMs));
    ASSERT_TRUE(input->Keys("Return"));
    const Accessible open = Showing("dialog");
    const Accessible nameBox = FindFirst(open, Is("text", "File name:"), 2);
    ASSERT_TRUE(testing_x::PollUntil([&] { return nameBox.Has(State::Focused); }, testing_x::kAnswerTimeoutMs));
    ASSERT_TRUE(input->Keys("ctrl+a") && input->Type("long.txt"));
    ASSERT_TRUE(testing_x::PollUntil([&] { return nameBox.Text() == "long.txt"; }, testing_x::kAnswerTimeoutMs));
    // Removes the events of the open dialog, so the wait below begins with the loading.
    log->Drain(pid);
    ASSERT_TRUE(input->Keys("Return"));

    const std::vector<Event> shown = log->WaitFor(pid, EventIs("window:activate", "dialog", "Загрузка…"));
    ASSERT_FALSE(shown.empty()) << "no dialog \"Загрузка…\" came up" << Joined(log->Drain(pid));
    // Looked up by its title, since Showing("dialog") would take whichever dialog is showing, the
    // one for the file name included.
    const Accessible progress = FindFirst(testing_a11y::ApplicationOf(pid), Is("dialog", "Загрузка…"), 1);
    ASSERT_TRUE(progress.IsValid());
    EXPECT_EQ(progress.Description(), "long.txt");
    const Accessible bar = FindFirst(progress, Is("progress bar"), 2);
    EXPECT_EQ(bar.Name(), "Загрузка…");
    const std::vector<Accessible> labels = bar.LabelledBy();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels.front().Role(), "label");
    EXPECT_EQ(labels.front().Name(), "Загрузка…");

    // The bar tells of whole percents only, each a step on.
    std::vector<int> values;
    // Each wait uses up the move it finds, so the three values come from three separate events.
    for (int i = 0; i < 3; ++i) {
        const std::vector<Event> moved =
            log->WaitFor(pid, EventIs("object:property-change:accessible-value", "progress bar", "Загрузка…"));
        ASSERT_FALSE(moved.empty()) << "the bar did not move" << Joined(log->Drain(pid));
        // The found event is the last one returned. Its value is printed as a whole number; an
        // empty one would make stoi throw.
        values.push_back(std::stoi(moved.back().value));
    }
    // Strictly rising: 3, 4, 6 passes, while 4, 4 fails, as a screen reader would speak the same
    // percent twice.
    for (std::size_t i = 1; i < values.size(); ++i) {
        EXPECT_GT(values[i], values[i - 1]) << "a value told twice";
        EXPECT_LE(values[i], 100);
    }

    // Drops the bar's moves so far, so that `cancelled` starts with what Escape brings about.
    log->Drain(pid);
    ASSERT_TRUE(input->Keys("Escape"));
    const std::vector<Event> cancelled = log->WaitFor(pid, EventIs("window:activate", "frame", "Вирмета"));
    ASSERT_FALSE(cancelled.empty()) << "the window did not come back" << Joined(log->Drain(pid));
    ASSERT_TRUE(testing_x::PollUntil([&] { return !progress.Has(State::Showing); }, testing_x::kAnswerTimeoutMs));
    // The row from before the load must still be there, which shows that a cancelled load is not
    // taken over in part.
    EXPECT_EQ(view->Items(Control::ListBox1), std::vector<std::string>{"1 - 2 - 3"});
    EXPECT_TRUE(Matching(cancelled, EventIs("object:state-changed:showing", "notification")).empty())
        << Joined(cancelled);
    EXPECT_TRUE(Matching(cancelled, ListChanged("remove", "Таблица №1")).empty()) << Joined(cancelled);
}

TEST_F(ScreenReaderTest, OnlyTheFocusedListHasAFocusedRowAndItKeepsItsPlace)
{
    AddRow("1", "2", "3", "Таблица №1, строка 1: 1 - 2 - 3");
    AddRow("4", "5", "6", "Таблица №1, строка 2: 4 - 5 - 6");
    TabTo(Control::Button5, true);
    ASSERT_TRUE(input->Keys("Return"));
    ASSERT_FALSE(log->WaitFor(pid, NotificationShown("Таблица №2, добавлено строк: 2")).empty());
    const Accessible& list = view->Of(Control::ListBox2);
    // Collects all the focused rows instead of the first, so a second row wrongly focused makes
    // the comparisons fail too.
    const auto focusedRows = [&] {
        std::vector<std::string> rows;
        for (const Accessible& item : list.Children()) {
            if (item.Has(State::Focused)) {
                rows.push_back(item.Name());
            }
        }
        return rows;
    };
    // Into the list, on to its second row.
    TabTo(Control::ListBox2, true);
    // On the first visit the list gives the focus to its first row.
    ASSERT_TRUE(testing_x::PollUntil([&] { return focusedRows() == std::vector<std::string>{"1 - 2 - 3"}; }, testing_x::kAnswerTimeoutMs));
    ASSERT_TRUE(input->Keys("Down"));
    ASSERT_TRUE(testing_x::PollUntil([&] { return focusedRows() == std::vector<std::string>{"4 - 5 - 6"}; }, testing_x::kAnswerTimeoutMs));
    // Out of it: no row is focused any more.
    TabTo(Control::Button5);
    // The list itself may remember its row, but the row must not claim the focus while the button
    // has it.
    ASSERT_TRUE(testing_x::PollUntil([&] { return focusedRows().empty(); }, testing_x::kAnswerTimeoutMs))
        << "a row of a list without the focus is still focused";
    // Round and back: the focus comes back to the row it left.
    log->Drain(pid);
    // These are the stops that follow Button5, so the list is now entered from the front, where
    // Shift+Tab had entered it from behind.
    TabTo(Control::Edit3);
    TabTo(Control::Edit1);
    TabTo(Control::Edit2);
    TabTo(Control::ListBox2);
    EXPECT_TRUE(testing_x::PollUntil([&] { return focusedRows() == std::vector<std::string>{"4 - 5 - 6"}; }, testing_x::kAnswerTimeoutMs));
    // The state alone is not enough: a screen reader speaks on the event, so the return must be
    // told as well.
    EXPECT_FALSE(log->WaitFor(pid, EventIs("focus:", "list item", "4 - 5 - 6")).empty())
        << "the row the focus came back to was not told" << Joined(log->Drain(pid));
}

TEST_F(ScreenReaderTest, TheHeadingsLabelTheirLists)
{
    // The relation is followed both ways, from the list to its heading and back, and must end at
    // the same object, not merely at one of the same name.
    for (const auto& [list, heading] :
         {std::pair{Control::ListBox1, "Таблица №1"}, std::pair{Control::ListBox2, "Таблица №2"}}) {
        const std::vector<Accessible> labels = view->Of(list).LabelledBy();
        ASSERT_EQ(labels.size(), 1u) << NameOf(list);
        EXPECT_EQ(labels.front().Role(), "label");
        EXPECT_EQ(labels.front().Name(), heading);
        const std::vector<Accessible> labelled = labels.front().LabelFor();
        ASSERT_EQ(labelled.size(), 1u);
        EXPECT_TRUE(labelled.front() == view->Of(list));
    }
}

}  // namespace
