/*
 * Draws the random steps of a session and puts them into words for the log. StepSource::Next picks
 * the kind of step by weight, fills in what that kind needs, then draws the answers to a file
 * dialog and a message box, whether or not one will come up. The draws share one generator and run
 * in sequence, so adding, dropping or reordering one changes what later steps an existing seed
 * gives. The file names and the focus passed in steer the draws too, so a replay needs the same
 * ones.
 */
#include "tests/session/sessionstep.h"

#include <array>
#include <climits>
#include <cstdint>

namespace testing_session {

namespace {

// Texts a user types, with what the program must make of them.
const std::array<IntegerText, 22> kTexts = {{
    {"5", 5},
    {"-12", -12},
    {"007", 7},
    {"+0", 0},
    {"$1F", 31},
    {"0x10", 16},
    {"-$10", -16},
    {"$FFFFFFFF", -1},
    {"  -7", -7},
    {"2147483647", INT32_MAX},
    {"-2147483648", INT32_MIN},
    {"", std::nullopt},
    {"12a", std::nullopt},
    {"7 ", std::nullopt},
    {"+-5", std::nullopt},
    {"- 5", std::nullopt},
    {"2147483648", std::nullopt},
    {"$100000000", std::nullopt},
    {"0x", std::nullopt},
    {"пять", std::nullopt},
    {"1,5", std::nullopt},
    {"   ", std::nullopt},
}};

const char* Describe(Control control)
{
    return NameOf(control);
}

const char* Describe(DialogAnswer answer)
{
    switch (answer) {
    case DialogAnswer::TypeExisting:
        return "type an existing name";
    case DialogAnswer::TypeNew:
        return "type a new name";
    case DialogAnswer::Held:
        return "Enter on the name it shows";
    case DialogAnswer::DoubleClick:
        return "double-click";
    case DialogAnswer::Escape:
        return "Escape";
    case DialogAnswer::CancelButton:
        return "click Cancel";
    }
    return "?";
}

const char* Describe(BoxClose close)
{
    switch (close) {
    case BoxClose::Enter:
        return "Enter";
    case BoxClose::Space:
        return "Space";
    case BoxClose::Click:
        return "a click on OK";
    }
    return "?";
}

}  // namespace

// Typing, moving and resizing return early, since they bring up no dialog or box. The other kinds
// go on to list the drawn answers, which are a plan: they are printed even if the step shows no
// dialog.
std::string Step::Describe() const
{
    std::string text;
    switch (kind) {
    case StepKind::Type:
        // The member's own name hides the free Describe functions, hence the qualified calls, and
        // the local text hides the step's, hence this->.
        return std::string("type \"") + this->text.text + "\" into " + testing_session::Describe(control) +
               (reach == Reach::Click ? ", reached by a click" : ", reached by Tab");
    case StepKind::PressEnter:
        text = "Enter";
        break;
    case StepKind::PressSpace:
        text = "Space";
        break;
    case StepKind::Click:
        text = std::string("click ") + testing_session::Describe(control);
        break;
    case StepKind::Menu:
        text = std::string("menu \"Файл\" by ") + (menuBy == MenuBy::Mouse ? "mouse" : "keyboard") + ", " +
               (menuItem == MenuItem::Load ? "\"Загрузить\"" : "\"Сохранить\"");
        break;
    case StepKind::Move:
        return "move the window to " + std::to_string(target.x()) + "," + std::to_string(target.y());
    case StepKind::Resize:
        return "resize the window to " + std::to_string(target.x()) + "x" + std::to_string(target.y());
    }
    text += std::string("; a dialog: ") + testing_session::Describe(answer);
    if (!fileName.empty()) {
        text += " \"" + fileName + "\"";
    }
    if (answer == DialogAnswer::TypeExisting || answer == DialogAnswer::TypeNew) {
        text += enterAtOnce ? ", Enter at once" : ", Enter once the matches show";
    }
    text += std::string("; a message box: ") + testing_session::Describe(boxClose);
    return text;
}

IntegerText StepSource::DrawText()
{
    if (Below(3) == 0) {
        // Both bounds are inclusive, so INT32_MIN and INT32_MAX can come up, and the cast loses
        // nothing.
        const auto value = static_cast<std::int32_t>(
            std::uniform_int_distribution<long long>(INT32_MIN, INT32_MAX)(random_));
        return {std::to_string(value), value};
    }
    return kTexts[static_cast<std::size_t>(Below(static_cast<int>(kTexts.size())))];
}

// Next calls this last for every kind of step, so the fields are filled even where the step will
// not read them.
void StepSource::DrawDialogAnswer(Step& step, const std::vector<std::string>& existing)
{
    // The bound is the number of DialogAnswer values, which count from 0; a new value needs a
    // higher bound here to be drawn.
    step.answer = static_cast<DialogAnswer>(Below(6));
    if ((step.answer == DialogAnswer::TypeExisting || step.answer == DialogAnswer::DoubleClick) &&
        existing.empty()) {
        // With no file to pick, Below(0) would ask for a number from 0 to -1, which the
        // distribution does not allow.
        step.answer = DialogAnswer::Held;
    }
    if (step.answer == DialogAnswer::TypeExisting || step.answer == DialogAnswer::DoubleClick) {
        step.fileName = existing[static_cast<std::size_t>(Below(static_cast<int>(existing.size())))];
    } else if (step.answer == DialogAnswer::TypeNew) {
        // The counter goes up with each new name and is shared by both spellings, so a session may
        // get "new-1.txt" and then "новая-2.txt", but no number twice.
        step.fileName = (Below(2) == 0 ? "новая-" : "new-") + std::to_string(++newNames_) + ".txt";
    }
    step.enterAtOnce = Below(2) == 0;
    step.boxClose = static_cast<BoxClose>(Below(3));
}

Step StepSource::Next(const std::vector<std::string>& existing, Control focus)
{
    Step step;
    // Weights: typing and Enter are what a user does most.
    const int draw = Below(100);
    // Out of 100 draws, 34 type, 18 press Enter, 3 press Space, 27 click, 12 use the menu, 4 move
    // and 2 resize. A draw of 60, for example, passes the first three bounds and is a click.
    if (draw < 34) {
        step.kind = StepKind::Type;
        step.control = std::array{Control::Edit1, Control::Edit2, Control::Edit3}[static_cast<std::size_t>(Below(3))];
        step.reach = Below(2) == 0 ? Reach::Click : Reach::Tab;
        step.text = DrawText();
    } else if (draw < 52) {
        step.kind = StepKind::PressEnter;
    } else if (draw < 55) {
        // Space in an edit is typing; elsewhere it presses what has the focus.
        step.kind = IsEdit(focus) ? StepKind::PressEnter : StepKind::PressSpace;
    } else if (draw < 82) {
        step.kind = StepKind::Click;
        constexpr std::array kClickable = {Control::Button2, Control::Button1,  Control::Button3, Control::Button4,
                                           Control::Button5, Control::ListBox1, Control::ListBox2};
        step.control = kClickable[static_cast<std::size_t>(Below(static_cast<int>(kClickable.size())))];
    } else if (draw < 94) {
        step.kind = StepKind::Menu;
        step.menuBy = Below(2) == 0 ? MenuBy::Mouse : MenuBy::Keyboard;
        step.menuItem = Below(2) == 0 ? MenuItem::Load : MenuItem::Save;
    } else if (draw < 98) {
        step.kind = StepKind::Move;
        // The frame's corner lands at 20 to 519 across and 20 to 299 down.
        step.target = QPoint(20 + Below(500), 20 + Below(280));
    } else {
        step.kind = StepKind::Resize;
        // Sizes run from 500x380 to 799x579.
        step.target = QPoint(500 + Below(300), 380 + Below(200));
    }
    DrawDialogAnswer(step, existing);
    return step;
}

}  // namespace testing_session
