/*
 * Finds the main window and its controls once, when constructed, and keeps them; the reads go
 * through these handles to the running program. If one control is missing the window's handle is
 * emptied as well, so IsAttached() vouches for the whole set. Menus, dialogs and message boxes
 * come and go, and are therefore looked up again at each call.
 */
#include "tests/session/programview.h"

#include "tests/desktop/xsession.h"

namespace testing_session {

namespace {

using testing_a11y::Accessible;
using testing_a11y::FindFirst;
using testing_a11y::Is;
using testing_a11y::State;

// Role and name are both needed to tell the controls apart from other objects, such as the label
// that carries a heading's text beside its list.
struct ControlName {
    Control control;
    const char* role;
    const char* name;
};

// How each control shows itself: edits are named by their labels, lists by
// their headings.
constexpr ControlName kControls[] = {
    {Control::Button2, "push button", "Добавить"},
    {Control::Edit1, "text", "X"},
    {Control::Edit2, "text", "Y"},
    {Control::ListBox1, "list", "Таблица №1"},
    {Control::Button1, "push button", "Сохранить"},
    {Control::Button3, "push button", "Загрузить"},
    {Control::Button4, "push button", "Очистить"},
    {Control::ListBox2, "list", "Таблица №2"},
    {Control::Button5, "push button", "Оставить вектор в покое"},
    {Control::Edit3, "text", "R"},
};

}  // namespace

ProgramView::ProgramView(long long pid)
{
    const bool found = testing_x::PollUntil(
        [&] {
            // Asked again at each poll, because the process may join the bus before its window is
            // there. The frame is a direct child of the application, hence one level.
            application_ = testing_a11y::ApplicationOf(pid);
            frame_ = FindFirst(application_, Is("frame", "Вирмета"), 1);
            return frame_.IsValid();
        });
    if (!found) {
        return;
    }
    for (const ControlName& each : kControls) {
        // Stored by the enum's value, so the order of kControls does not matter for Of().
        controls_[static_cast<int>(each.control)] = FindFirst(frame_, Is(each.role, each.name), 3);
        if (!controls_[static_cast<int>(each.control)].IsValid()) {
            frame_ = {};
            return;
        }
    }
}

const Accessible& ProgramView::Of(Control control) const
{
    return controls_[static_cast<int>(control)];
}

int ProgramView::ItemCount(Control list) const
{
    return Of(list).ChildCount();
}

std::vector<std::string> ProgramView::ItemsFrom(Control list, int first) const
{
    std::vector<std::string> items;
    const Accessible& view = Of(list);
    const int count = view.ChildCount();
    // A `first` at or past the count gives an empty result.
    for (int i = first; i < count; ++i) {
        items.push_back(view.Child(i).Name());
    }
    return items;
}

std::vector<std::string> ProgramView::Items(Control list) const
{
    return ItemsFrom(list, 0);
}

std::string ProgramView::Text(Control edit) const
{
    return Of(edit).Text();
}

std::optional<Control> ProgramView::Focus() const
{
    for (const ControlName& each : kControls) {
        if (Of(each.control).Has(State::Focused)) {
            return each.control;
        }
    }
    return std::nullopt;
}

Accessible ProgramView::FileMenu() const
{
    return FindFirst(frame_, Is("menu item", "Файл"), 2);
}

Accessible ProgramView::FileMenuPopup() const
{
    return FindFirst(FileMenu(), Is("popup menu"), 1);
}

Accessible ProgramView::FileMenuItem(const std::string& caption) const
{
    return FindFirst(FileMenu(), Is("menu item", caption), 2);
}

Accessible ProgramView::ShowingWindow(const std::string& role) const
{
    for (const Accessible& window : application_.Children()) {
        // The Showing test passes over a window that is in the tree but not on the screen.
        if (window.Role() == role && window.Has(State::Showing)) {
            return window;
        }
    }
    return {};
}

std::string ProgramView::MessageOf(const Accessible& alert)
{
    // Labels without a name are skipped, so the first one with a text is taken as the message.
    const Accessible text = FindFirst(alert, [](const Accessible& object) {
        return object.Role() == "label" && !object.Name().empty();
    });
    return text.Name();
}

}  // namespace testing_session
