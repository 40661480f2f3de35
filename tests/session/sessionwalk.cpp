/*
 * Plays a step on the real program with keys and clicks, makes the same change in the model, and
 * compares the two. Perform sets off the step's command, and Run then updates the model and deals
 * with the dialog or message box that it expects. Check, called once at the start and again after
 * each step, waits for the window to match the model, compares the files in the folder, and proves
 * that keys still arrive. The methods share the model's focus, the place of the last click and the
 * place where a drag left the window. Input goes to whatever has the focus, so most actions wait
 * for the effect of the one before.
 */
#include "tests/session/sessionwalk.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testing_session {

namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;
using testing_a11y::Accessible;
using testing_a11y::FindFirst;
using testing_a11y::Is;
using testing_a11y::State;

// How long a user would wait for a dialog's list of matching names.
constexpr int kMatchesWaitMs = 3000;
// Polls in a row that find a dragged window where it was.
constexpr int kSettledPolls = 30;
// How far apart two clicks are to be two single clicks, in pixels (more
// than Qt's double-click distance).
constexpr int kDoubleClickDistance = 10;

// The condition is run again and again until it holds or the time is up. Several callers rely on
// that and keep something between runs, such as the last position seen or the last failure.
template <typename Condition>
bool Eventually(Condition condition)
{
    return testing_x::PollUntil(condition, testing_x::kAnswerTimeoutMs);
}

// The text starts as a lone bracket, so a size above 1 means that an item is already in and a
// comma is due. An empty list gives [].
std::string Joined(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (const std::string& item : items) {
        text += (text.size() > 1 ? ", \"" : "\"") + item + "\"";
    }
    return text + "]";
}

// Gives the corner and then the size, as in "20,30 500x380".
std::string Describe(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x" +
           std::to_string(rect.height());
}

// The file rows of the session's first files.
std::vector<Row> RowsOf150()
{
    // Row 7, for example, is 7, -7, 7000, so a row that is lost or out of place shows at once in a
    // comparison.
    std::vector<Row> rows;
    for (std::int32_t i = 1; i <= 150; ++i) {
        rows.push_back({i, -i, i * 1000});
    }
    return rows;
}

}  // namespace

SessionWalk::SessionWalk(testing_x::XSession& desktop, long long pid, xcb_window_t window,
                         const testing_x::XInput& input, const ProgramView& view, ProgramModel& model,
                         QString folder)
    : desktop_(desktop), pid_(pid), window_(window), input_(input), view_(view), model_(model),
      folder_(std::move(folder))
{
}

// These full paths are the keys of model_.files. The start files and the names typed into dialogs
// both pass through here, so one file gets the same key either way.
std::string SessionWalk::Path(const std::string& name) const
{
    return QDir(folder_).filePath(QString::fromStdString(name)).toStdString();
}

// Fills the folder and model_.files together, because FilesAsSaved later holds one against the
// other. The first file that cannot be written ends the chain of && and fails the whole.
bool SessionWalk::WriteStartFiles()
{
    const auto write = [this](const std::string& name, const std::string& bytes, TableFile file) {
        QFile out(QString::fromStdString(Path(name)));
        // A short write counts as a failure too. The file is closed when out goes out of scope,
        // before the session's first step.
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
            return false;
        }
        // The model learns of the file after its bytes have been written, so a failed write leaves
        // no entry.
        model_.files[Path(name)] = std::move(file);
        return true;
    };
    // The last row carries both ends of the 32-bit range.
    const std::vector<Row> three = {{1, 2, 3}, {-4, 5, -6}, {INT32_MAX, INT32_MIN, 0}};
    const std::vector<Row> bad = {{10, 20, 30}, {40, 50, 60}};
    // The third file has two good rows and then a line with an x where a number belongs. The model
    // gets the two rows and the mark that the rest is malformed; the good line after the bad one
    // is left out of its rows.
    return write("три строки.txt", FileBytes(three), {three, false}) &&
           write("rows-150.txt", FileBytes(RowsOf150()), {RowsOf150(), false}) &&
           write("плохой.txt", FileBytes(bad) + "70 x 90\r\n1 2 3\r\n", {bad, true});
}

// The names come from the model and not from the disk. StepSource picks one by index, so their
// order matters to a replay.
std::vector<std::string> SessionWalk::ExistingFiles() const
{
    std::vector<std::string> names;
    for (const auto& [path, file] : model_.files) {
        names.push_back(QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    }
    return names;
}

// Typing, moving and resizing set off no command and end in their own methods. The rest go in two
// halves: the input that sets off a command, then Run for what follows from it.
AssertionResult SessionWalk::Perform(const Step& step)
{
    switch (step.kind) {
    case StepKind::Type:
        return Type(step);
    case StepKind::Move:
    case StepKind::Resize:
        return MoveOrResize(step);
    case StepKind::Menu: {
        if (AssertionResult opened = OpenFileMenu(step); !opened) {
            return opened;
        }
        return Run(step.menuItem == MenuItem::Load ? Command::Load : Command::Save, step);
    }
    case StepKind::PressEnter:
    case StepKind::PressSpace:
    case StepKind::Click: {
        // Stays None when the click finds nothing to hit or the control has no command, and Run
        // then has nothing to do.
        Command command = Command::None;
        if (AssertionResult triggered = Trigger(step, command); !triggered) {
            return triggered;
        }
        return Run(command, step);
    }
    }
    return AssertionFailure() << "a step of no kind";
}

AssertionResult SessionWalk::Type(const Step& step)
{
    // An edit the window has been made too small to show is reached by Tab.
    const auto at = OnScreen(view_.Of(step.control), view_.Frame());
    // A click is taken when the step asks for one and some of the edit shows; in all other cases
    // the focus walks there by Tab.
    if (step.reach == Reach::Click && at) {
        if (AssertionResult clicked = ClickInto(step.control); !clicked) {
            return clicked;
        }
    } else {
        // Goes one stop at a time and waits for each, so the model's focus keeps pace with the
        // window's and a failure names the stop that was missed. If the edit already has the
        // focus, no key is sent.
        while (model_.focus != step.control) {
            const Control next = NextTabStop(model_.focus, false);
            if (!input_.Keys("Tab") || !Eventually([&] { return view_.Focus() == next; })) {
                return AssertionFailure() << "Tab did not move the focus to " << NameOf(next);
            }
            model_.focus = next;
        }
    }
    model_.focus = step.control;
    // Without this wait the keys below could land in the control that had the focus before.
    if (!Eventually([&] { return view_.Focus() == step.control; })) {
        return AssertionFailure() << NameOf(step.control) << " did not take the focus";
    }
    // The old text is selected and deleted first. For an empty text that is the whole step, and no
    // typing follows.
    if (!input_.Keys("ctrl+a") || !input_.Keys("BackSpace") ||
        (!step.text.text.empty() && !input_.Type(step.text.text))) {
        return AssertionFailure() << "the keys did not go out";
    }
    // The text and the number expected from it are stored as one, so a later command in the model
    // works from the same pair.
    model_.EditOf(step.control) = step.text;
    if (!Eventually([&] { return view_.Text(step.control) == step.text.text; })) {
        return AssertionFailure() << NameOf(step.control) << " shows \"" << view_.Text(step.control)
                                  << "\" after typing \"" << step.text.text << "\"";
    }
    return AssertionSuccess();
}

AssertionResult SessionWalk::ClickInto(Control edit)
{
    // A user's keys come after the click that put the caret where they
    // type; a window manager may hold a click back while keys go on. The
    // click goes to the start of the text with the caret at its end, so the
    // caret shows when the program has had the click.
    const Accessible& box = view_.Of(edit);
    // The length is taken in QString characters and not in UTF-8 bytes: "пять" is 8 bytes but 4
    // characters, and the caret is compared with 4.
    const int length = static_cast<int>(QString::fromStdString(box.Text()).size());
    // An empty edit has no room for the caret to move, so this proof is skipped and Type's wait
    // for the focus has to do.
    if (length > 0 && (!input_.Keys("End") || !Eventually([&] { return box.Caret() == length; }))) {
        return AssertionFailure() << "End did not take the caret of " << NameOf(edit) << " to its end";
    }
    const auto area = VisibleOnScreen(box, view_.Frame());
    if (!area) {
        return AssertionFailure() << NameOf(edit) << " does not show";
    }
    // Near its top or near its bottom, whichever is not where the last
    // click was (two there would be a double click).
    const QPoint high(area->left() + 3, area->top() + 4);
    // With a top of 100 and a bottom of 125, the two spots lie at 104 and 121. If the last click
    // was at the upper one, its distance is 0, which is not above 10, and the lower one is taken.
    const QPoint low(area->left() + 3, area->bottom() - 4);
    if (!Click((high - lastClick_).manhattanLength() > kDoubleClickDistance ? high : low)) {
        return AssertionFailure() << "the click did not go out";
    }
    // Any place before the end will do as proof that the click has arrived.
    if (length > 0 && !Eventually([&] { return box.Caret() < length; })) {
        return AssertionFailure() << "a click at the start of " << NameOf(edit) << " did not move its caret";
    }
    return AssertionSuccess();
}

// Sends the step's click or key and reports through command what the program should now do. Enter
// and Space act on the focus the model holds, so that must be right before the call.
AssertionResult SessionWalk::Trigger(const Step& step, Command& command)
{
    // The buttons' numbers do not follow the order of the commands. Lists and edits fall to None.
    const auto commandOf = [](Control control) {
        switch (control) {
        case Control::Button1:
            return Command::Save;
        case Control::Button2:
            return Command::Add;
        case Control::Button3:
            return Command::Load;
        case Control::Button4:
            return Command::Clear;
        case Control::Button5:
            return Command::HandOver;
        default:
            return Command::None;
        }
    };
    if (step.kind == StepKind::Click) {
        const auto at = OnScreen(view_.Of(step.control), view_.Frame());
        if (!at) {
            // Command is still the caller's None and the model's focus is unchanged, so the step
            // passes as one that did nothing.
            return AssertionSuccess();  // out of the window, as small as the user made it
        }
        // A click moves the focus to the button or list it hits, and Check will look for it there.
        model_.focus = step.control;
        command = commandOf(step.control);
        // The << binds tighter than the ?:, so the message belongs to the failure alone. The same
        // form is used for the keys below.
        return Click(*at) ? AssertionSuccess() : AssertionFailure() << "the click did not go out";
    }
    // StepSource turns a Space drawn over an edit into Enter, so here the focus is on a button or
    // a list.
    if (step.kind == StepKind::PressSpace) {
        // Space presses a focused push button and does nothing in a list.
        command = commandOf(model_.focus);
        return input_.Keys("space") ? AssertionSuccess() : AssertionFailure() << "the key did not go out";
    }
    // Enter runs a focused push button, and Add from anywhere else.
    command = IsPushButton(model_.focus) ? commandOf(model_.focus) : Command::Add;
    return input_.Keys("Return") ? AssertionSuccess() : AssertionFailure() << "the key did not go out";
}

// Opens the menu and chooses the item by mouse or by keyboard. It returns once the choice is sent;
// the dialog that may follow is left to Run.
AssertionResult SessionWalk::OpenFileMenu(const Step& step)
{
    const std::string caption = step.menuItem == MenuItem::Load ? "Загрузить" : "Сохранить";
    if (step.menuBy == MenuBy::Mouse) {
        if (!ClickOn(view_.FileMenu(), view_.Frame())) {
            return AssertionFailure() << "the click did not go out";
        }
        // Declared outside the condition, which looks the item up afresh on each poll, so that the
        // one found last is there to be clicked.
        Accessible item;
        if (!Eventually([&] {
                item = view_.FileMenuItem(caption);
                // An item with no extents yet gives no place to click, so showing alone is not
                // enough.
                return item.Has(State::Showing) && !item.Extents().isEmpty();
            })) {
            return AssertionFailure() << "the menu did not open";
        }
        // The item's place is worked out against the popup, which is a window apart from the main
        // one.
        return ClickOn(item, view_.FileMenuPopup()) ? AssertionSuccess()
                                                    : AssertionFailure() << "the click did not go out";
    }
    // Alt takes the keyboard to the menu bar, Down opens "Файл" on its first
    // item.
    if (!input_.Keys("alt") || !Eventually([&] { return view_.FileMenu().Has(State::Focused); })) {
        return AssertionFailure() << "Alt did not take the focus to the menu bar";
    }
    // The first item is "Загрузить", so the wait is for that one even when the step wants to save.
    if (!input_.Keys("Down") || !Eventually([&] { return view_.FileMenuItem("Загрузить").Has(State::Focused); })) {
        return AssertionFailure() << "Down did not open the menu";
    }
    // "Сохранить" is one further down and needs a second Down; Enter may go out once that item has
    // the focus.
    if (step.menuItem == MenuItem::Save &&
        (!input_.Keys("Down") || !Eventually([&] { return view_.FileMenuItem(caption).Has(State::Focused); }))) {
        return AssertionFailure() << "Down did not reach \"" << caption << "\"";
    }
    return input_.Keys("Return") ? AssertionSuccess() : AssertionFailure() << "the key did not go out";
}

// The program has already been given the command when this runs. The model is now asked what
// should follow, and any dialog or box it foresees is answered here; one it does not foresee stays
// up and fails the next Check.
AssertionResult SessionWalk::Run(Command command, const Step& step)
{
    switch (command) {
    case Command::None:
        return AssertionSuccess();
    case Command::Add:
        // A message from the model means that the program must refuse to add and say so in a box
        // with the same words.
        if (const auto message = model_.Add()) {
            return CloseBox(*message, step.boxClose);
        }
        return AssertionSuccess();
    case Command::Clear:
        model_.Clear();
        return AssertionSuccess();
    case Command::HandOver:
        model_.HandOver();
        return AssertionSuccess();
    case Command::Save: {
        // No dialog is expected, so there is nothing to answer and the model needs no further
        // call.
        if (!model_.SaveShowsDialog()) {
            return AssertionSuccess();
        }
        // Left empty by Escape and Cancel. The model is told of that as well, so it decides what a
        // dismissed dialog changes.
        std::optional<std::string> confirmed;
        if (AssertionResult answered = AnswerDialog(step, model_.saveName, confirmed); !answered) {
            return answered;
        }
        model_.Save(confirmed);
        return AssertionSuccess();
    }
    case Command::Load: {
        std::optional<std::string> confirmed;
        if (AssertionResult answered = AnswerDialog(step, model_.openName, confirmed); !answered) {
            return answered;
        }
        // The box for a failed load comes after the file dialog has gone, which AnswerDialog has
        // waited for.
        if (const auto message = model_.Load(confirmed)) {
            return CloseBox(*message, step.boxClose);
        }
        return AssertionSuccess();
    }
    }
    return AssertionFailure() << "a command of no kind";
}

// Answers the dialog as the step says and puts the chosen path in confirmed, which stays as it was
// when the dialog is dismissed. Held is the name that the model expects the dialog to open with.
AssertionResult SessionWalk::AnswerDialog(const Step& step, const std::string& held,
                                          std::optional<std::string>& confirmed)
{
    Accessible dialog;
    Accessible nameBox;
    if (!Eventually([&] {
            dialog = view_.ShowingWindow("dialog");
            nameBox = FindFirst(dialog, Is("text", "File name:"), 2);
            // The typed answers and Escape go to whatever has the focus, so a dialog that is up
            // but not yet focused is not enough.
            return nameBox.Has(State::Focused);
        })) {
        return AssertionFailure() << "no file dialog with the focus in its name box came up";
    }
    switch (step.answer) {
    case DialogAnswer::TypeExisting:
    case DialogAnswer::TypeNew: {
        // The name is read back before Enter, so a lost or late key fails here and not as a wrong
        // file.
        if (!input_.Keys("ctrl+a") || !input_.Type(step.fileName) ||
            !Eventually([&] { return nameBox.Text() == step.fileName; })) {
            return AssertionFailure() << "the name box shows \"" << nameBox.Text() << "\" after typing \""
                                      << step.fileName << "\"";
        }
        // The main window and the dialog make two, so a third is the list. A new name may match
        // nothing, so running out of time here is no failure.
        if (!step.enterAtOnce) {
            // The list of matching names is a window of its own.
            static_cast<void>(testing_x::PollUntil(
                [&] { return desktop_.X().ViewableWindowsOf(pid_).size() > 2; }, kMatchesWaitMs));
        }
        if (!input_.Keys("Return")) {
            return AssertionFailure() << "the key did not go out";
        }
        confirmed = Path(step.fileName);
        break;
    }
    case DialogAnswer::Held:
        if (!input_.Keys("Return")) {
            return AssertionFailure() << "the key did not go out";
        }
        // Held is used as it stands, while a name from the step is first joined to the folder.
        confirmed = held;
        break;
    case DialogAnswer::DoubleClick: {
        // The dialog widens itself once its folder is listed: the item is
        // clicked where it has come to rest.
        Accessible item;
        QRect at;
        // The remembered place starts out empty and an empty one does not count, so at least two
        // polls in a row must find the item in the same spot.
        if (!Eventually([&] {
                item = FindFirst(dialog, Is("table cell", step.fileName), 8);
                const QRect now = item.Extents();
                const bool still = !now.isEmpty() && now == at;
                at = now;
                return still;
            })) {
            return AssertionFailure() << "the dialog does not list \"" << step.fileName << "\"";
        }
        // The last argument asks for a double click, which picks the file and confirms the dialog
        // in one go.
        if (!ClickOn(item, dialog, true)) {
            return AssertionFailure() << "the click did not go out";
        }
        confirmed = Path(step.fileName);
        break;
    }
    case DialogAnswer::Escape:
        if (!input_.Keys("Escape")) {
            return AssertionFailure() << "the key did not go out";
        }
        break;
    case DialogAnswer::CancelButton:
        if (!ClickOn(FindFirst(dialog, Is("push button", "Cancel"), 3), dialog)) {
            return AssertionFailure() << "the click did not go out";
        }
        break;
    }
    // The model changes after this returns, and the next keys are meant for another window, so the
    // dialog must be gone first.
    if (!Eventually([&] { return !dialog.Has(State::Showing); })) {
        return AssertionFailure() << "the file dialog stayed up";
    }
    return AssertionSuccess();
}

// Waits for the box, compares its words with the model's, and closes it as the step says. The
// words are read first, since they go with the box.
AssertionResult SessionWalk::CloseBox(const std::string& expected, BoxClose how)
{
    Accessible box;
    // The assignment keeps the window found last, and its validity tells whether there was one.
    if (!Eventually([&] { return (box = view_.ShowingWindow("alert")).IsValid(); })) {
        return AssertionFailure() << "no message box came up; expected \"" << expected << "\"";
    }
    const std::string shown = ProgramView::MessageOf(box);
    if (shown != expected) {
        return AssertionFailure() << "the message box says \"" << shown << "\", expected \"" << expected << "\"";
    }
    const Accessible ok = FindFirst(box, Is("push button", "OK"), 3);
    // Enter and Space reach OK through the focus. A step that clicks waits for it as well.
    if (!Eventually([&] { return ok.Has(State::Focused); })) {
        return AssertionFailure() << "the message box's OK has no focus";
    }
    const bool sent = how == BoxClose::Enter   ? input_.Keys("Return")
                      : how == BoxClose::Space ? input_.Keys("space")
                                               : ClickOn(ok, box);
    // A key or click that did not go out ends the test here without the wait for the box to go.
    if (!sent || !Eventually([&] { return !box.Has(State::Showing); })) {
        return AssertionFailure() << "the message box stayed up";
    }
    return AssertionSuccess();
}

std::optional<QRect> SessionWalk::VisibleOnScreen(const Accessible& control, const Accessible& window) const
{
    // Where the program has a control in its window, on the window as the
    // screen shows it: a window manager may place a window without the
    // program learning where, and a user clicks what they see. A window
    // made smaller than its controls shows only part of them.
    const QRect known = window.Extents();
    // If the program believes its window is at 100,100 and a control at 130,150, the control is
    // 30,50 into the window. With the window really at 110,140, the click belongs at 140,190.
    const QRect inWindow = control.Extents().translated(-known.topLeft());
    for (const xcb_window_t shown : desktop_.X().ViewableWindowsOf(pid_)) {
        // The program's own position may be off, so its window is recognised by size: the first
        // one on the screen with the same width and height is taken.
        if (const QRect rect = desktop_.X().ClientRect(shown); rect.size() == known.size()) {
            // The & keeps the part of the control that lies inside the window; if nothing is left,
            // the control counts as not shown.
            const QRect visible = inWindow.translated(rect.topLeft()) & rect;
            return visible.isEmpty() ? std::nullopt : std::optional(visible);
        }
    }
    // No window has that size, so the program's own account is used, without clipping.
    return control.Extents();
}

// An empty result means that nothing of the control shows. Type then goes by Tab, Trigger lets the
// step pass, and ClickOn reports failure.
std::optional<QPoint> SessionWalk::OnScreen(const Accessible& control, const Accessible& window) const
{
    const auto visible = VisibleOnScreen(control, window);
    return visible ? std::optional(AwayFromLastClick(*visible)) : std::nullopt;
}

QPoint SessionWalk::AwayFromLastClick(const QRect& area) const
{
    // Two clicks on one spot in quick succession are a double click; a
    // user's next single click lands elsewhere or later. Steps follow each
    // other faster than a user's, so the next click goes a little aside.
    for (const int dx : {0, 16, -16, 32, -32}) {
        // If the last click was on the centre, a shift of 0 gives a distance of 0 and is passed
        // over, and 16 to the right is far enough if the control is that wide.
        const QPoint at = area.center() + QPoint(dx, 0);
        if (area.contains(at) && (at - lastClick_).manhattanLength() > kDoubleClickDistance) {
            return at;
        }
    }
    // A control too small for any of the shifts is clicked in its centre all the same.
    return area.center();
}

// False means either that the control does not show or that the click could not be sent.
bool SessionWalk::ClickOn(const Accessible& control, const Accessible& window, bool twice)
{
    const auto at = OnScreen(control, window);
    return at && Click(*at, twice);
}

bool SessionWalk::Click(QPoint at, bool twice)
{
    // The walk's clicks all pass through here, those in menus and dialogs too, so the next one can
    // keep its distance from whichever came last.
    lastClick_ = at;
    return twice ? input_.DoubleClick(at) : input_.Click(at);
}

// Drags the window by its title bar or corner, waits until it rests, and keeps that place for
// later checks. The place asked for is not demanded of the window manager.
AssertionResult SessionWalk::MoveOrResize(const Step& step)
{
    const testing_x::XConnection& x = desktop_.X();
    const QRect frame = x.FrameRect(window_);
    const QRect client = x.ClientRect(window_);
    // The client area starts at the very top of the frame, so there is nothing above it to hold; a
    // resize is skipped then too.
    if (client.top() <= frame.top()) {
        return AssertionSuccess();  // no title bar to take hold of
    }
    QPoint grab;
    QRect wanted = frame;
    if (step.kind == StepKind::Move) {
        // The title bar: above the window's own area, clear of the buttons.
        grab = QPoint(frame.left() + frame.width() / 3, (frame.top() + client.top()) / 2);
        // The size stays the same, so the far corner moves as much as the near one: from 50,60 to
        // 220,100 is a drag of 170,40.
        wanted.moveTopLeft(step.target);
    } else {
        // One pixel in from the corner, so that the pointer is on the frame and not at its very
        // edge.
        grab = frame.bottomRight() - QPoint(1, 1);
        // The top left stays put, so the far corner moves by the change in size: from 600x400 to
        // 700x450 is a drag of 100,50.
        wanted.setSize(QSize(step.target.x(), step.target.y()));
    }
    // Either way the pointer goes as far as the frame's far corner must.
    if (!input_.Drag(grab, grab + (wanted.bottomRight() - frame.bottomRight()))) {
        return AssertionFailure() << "the drag did not go out";
    }
    // The window manager follows the pointer in its own time, and may snap
    // the window to an edge or keep it on the screen: wherever it comes to
    // rest is where the user put it.
    QRect last = x.FrameRect(window_);
    int still = 0;
    if (!Eventually([&] {
            const QRect now = x.FrameRect(window_);
            // Any movement sets the count back to 0, so the polls must agree without a break.
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= kSettledPolls;
        })) {
        return AssertionFailure() << "the window did not come to rest after the drag";
    }
    // From now on ShowsTheModel demands exactly this place, until another drag replaces it.
    placed_ = last;
    return AssertionSuccess();
}

// Takes a single look without waiting and reports the first difference. Check repeats it, since
// the window may still be catching up with the last step.
AssertionResult SessionWalk::ShowsTheModel() const
{
    const std::vector<xcb_window_t> windows = desktop_.X().ViewableWindowsOf(pid_);
    // The list must hold the main window and nothing else, so a dialog, menu or list of names left
    // up fails here.
    if (windows != std::vector<xcb_window_t>{window_}) {
        return AssertionFailure() << windows.size() << " windows of the program are on the screen, not its main "
                                  << "window alone";
    }
    if (!view_.IsActive()) {
        return AssertionFailure() << "the main window is not the active one";
    }
    // An empty focus differs from every control, so a window with the focus nowhere fails as well.
    if (const auto focus = view_.Focus(); focus != model_.focus) {
        return AssertionFailure() << "the focus is on " << (focus ? NameOf(*focus) : "nothing of the window")
                                  << ", expected on " << NameOf(model_.focus);
    }
    for (const auto& [list, expected] : {std::pair{Control::ListBox1, &model_.list1},
                                         std::pair{Control::ListBox2, &model_.list2}}) {
        if (const auto shown = view_.Items(list); shown != *expected) {
            return AssertionFailure() << NameOf(list) << " shows " << Joined(shown) << ", expected "
                                      << Joined(*expected);
        }
    }
    for (const Control edit : {Control::Edit1, Control::Edit2, Control::Edit3}) {
        if (const std::string shown = view_.Text(edit); shown != model_.EditOf(edit).text) {
            return AssertionFailure() << NameOf(edit) << " shows \"" << shown << "\", expected \""
                                      << model_.EditOf(edit).text << "\"";
        }
    }
    // Before the first drag there is no place to hold the window to, and this is skipped.
    if (placed_ && desktop_.X().FrameRect(window_) != *placed_) {
        return AssertionFailure() << "the window is at " << Describe(desktop_.X().FrameRect(window_))
                                  << ", where the user left it at " << Describe(*placed_);
    }
    return AssertionSuccess();
}

// Compares the files' bytes with the model's rows, then the names in the folder with the model's
// names. The second part finds files that should not be there as well as missing ones.
AssertionResult SessionWalk::FilesAsSaved() const
{
    std::vector<std::string> expected;
    for (const auto& [path, file] : model_.files) {
        expected.push_back(QFileInfo(QString::fromStdString(path)).fileName().toStdString());
        // The model holds just the rows before the bad line, which cannot give back the whole
        // file; its name has been noted already and is still checked.
        if (file.malformedAfter) {
            continue;
        }
        QFile in(QString::fromStdString(path));
        if (!in.open(QIODevice::ReadOnly)) {
            return AssertionFailure() << path << " cannot be read";
        }
        if (const QByteArray bytes = in.readAll(); bytes.toStdString() != FileBytes(file.rows)) {
            return AssertionFailure() << path << " holds \"" << bytes.toStdString() << "\", expected \""
                                      << FileBytes(file.rows) << "\"";
        }
    }
    std::vector<std::string> present;
    // Hidden and system entries are listed too, so that a stray temporary file does not go unseen.
    for (const QString& name : QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        present.push_back(name.toStdString());
    }
    // The model and the folder may list their names in different orders, so both are sorted before
    // they are compared.
    std::sort(expected.begin(), expected.end());
    std::sort(present.begin(), present.end());
    if (present != expected) {
        return AssertionFailure() << "the folder holds " << Joined(present) << ", expected " << Joined(expected);
    }
    return AssertionSuccess();
}

// Proves that the keyboard still reaches the program by a change that can be seen and is then
// undone.
AssertionResult SessionWalk::TakesKeys()
{
    if (IsEdit(model_.focus)) {
        const std::string before = model_.EditOf(model_.focus).text;
        // End puts the letter after the text, so "12" must become "12q", and then "12" again after
        // BackSpace. The model's text is left alone throughout.
        if (!input_.Keys("End") || !input_.Type("q") ||
            !Eventually([&] { return view_.Text(model_.focus) == before + "q"; })) {
            return AssertionFailure() << "a key typed into " << NameOf(model_.focus) << " did not arrive";
        }
        if (!input_.Keys("BackSpace") || !Eventually([&] { return view_.Text(model_.focus) == before; })) {
            return AssertionFailure() << "BackSpace in " << NameOf(model_.focus) << " did not arrive";
        }
        return AssertionSuccess();
    }
    // Outside an edit a letter would leave nothing to read back, so the focus is moved on by Tab
    // and then back by Shift+Tab.
    for (const bool backwards : {false, true}) {
        const Control next = NextTabStop(model_.focus, backwards);
        if (!input_.Keys(backwards ? "shift+Tab" : "Tab") || !Eventually([&] { return view_.Focus() == next; })) {
            return AssertionFailure() << (backwards ? "Shift+Tab" : "Tab") << " did not move the focus from "
                                      << NameOf(model_.focus) << " to " << NameOf(next);
        }
        // The second round starts from here, and the next step is drawn and performed from this
        // focus.
        model_.focus = next;
    }
    return AssertionSuccess();
}

AssertionResult SessionWalk::Check()
{
    // Kept outside the condition, so that when time runs out the last difference seen is what gets
    // reported.
    AssertionResult shown = AssertionSuccess();
    // The wait covers the window alone. The files are read once, after the window has come to
    // match.
    if (!Eventually([&] { return static_cast<bool>(shown = ShowsTheModel()); })) {
        return shown;
    }
    if (AssertionResult files = FilesAsSaved(); !files) {
        return files;
    }
    // Comes last because it sends keys, which would disturb a window that is already wrong and
    // blur the report.
    return TakesKeys();
}

}  // namespace testing_session
