#pragma once

// The steps a session is made of: everything a user does with the program,
// each drawn at random from a seed, so that a session can be run again
// step for step from its seed alone.

#include <random>
#include <string>
#include <vector>

#include <QPoint>

#include "tests/session/programmodel.h"

namespace testing_session {

enum class StepKind {
    Type,        // a text into an edit, reached by a click or by Tab
    PressEnter,  // Enter on whatever has the focus
    PressSpace,  // Space on whatever has the focus
    Click,       // a click on a button or a list
    Menu,        // "Файл", then "Загрузить" or "Сохранить"
    Move,        // the window dragged by its title bar
    Resize,      // the window dragged by its frame's corner
};

enum class Reach { Click, Tab };
enum class MenuBy { Mouse, Keyboard };
enum class MenuItem { Load, Save };

// How a file dialog is answered, if the command shows one.
enum class DialogAnswer {
    TypeExisting,  // an existing file's name typed, Enter
    TypeNew,       // a name no file has typed, Enter
    Held,          // Enter on the name the dialog opens with
    DoubleClick,   // a double click on an existing file in the list
    Escape,
    CancelButton,
};

// How a message box is closed, if the command shows one.
enum class BoxClose { Enter, Space, Click };

struct Step {
    StepKind kind = StepKind::PressEnter;
    Control control = Control::Edit1;  // Type: the edit; Click: what is clicked
    Reach reach = Reach::Click;
    IntegerText text;
    MenuBy menuBy = MenuBy::Mouse;
    MenuItem menuItem = MenuItem::Load;
    DialogAnswer answer = DialogAnswer::Escape;
    std::string fileName;       // TypeExisting, TypeNew, DoubleClick
    bool enterAtOnce = true;    // Enter before the list of matches shows
    BoxClose boxClose = BoxClose::Enter;
    QPoint target;              // Move: the frame's new top left; Resize: its new size

    std::string Describe() const;
};

// Draws steps from one seed. `existing` are the names of the files in the
// dialogs' folder that a user may pick; `focus` is where the focus is.
class StepSource final {
public:
    explicit StepSource(unsigned long long seed) : random_(seed) {}

    Step Next(const std::vector<std::string>& existing, Control focus);

private:
    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
    IntegerText DrawText();
    void DrawDialogAnswer(Step& step, const std::vector<std::string>& existing);

    std::mt19937_64 random_;
    int newNames_ = 0;
};

}  // namespace testing_session
