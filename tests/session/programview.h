#pragma once

// The program as a screen reader sees it: its main window's controls, the
// items of its lists, the text of its edits, which control has the focus,
// and the dialogs and message boxes it has up, all read through AT-SPI.

#include <optional>
#include <string>
#include <vector>

#include <QRect>

#include "tests/session/accessible.h"
#include "tests/session/programmodel.h"

namespace testing_session {

class ProgramView final {
public:
    // Waits (bounded) for process `pid` to offer its main window on the
    // accessibility bus; IsAttached() tells whether it did.
    explicit ProgramView(long long pid);

    bool IsAttached() const { return frame_.IsValid(); }

    const testing_a11y::Accessible& Frame() const { return frame_; }
    const testing_a11y::Accessible& Of(Control control) const;
    std::vector<std::string> Items(Control list) const;
    // The item count and the items from `first` on, for long lists.
    int ItemCount(Control list) const;
    std::vector<std::string> ItemsFrom(Control list, int first) const;
    std::string Text(Control edit) const;
    // The control that has the focus, if one of the main window's has.
    std::optional<Control> Focus() const;
    bool IsActive() const { return frame_.Has(testing_a11y::State::Active); }
    // The menu bar's "Файл" and the item `caption` of its menu.
    testing_a11y::Accessible FileMenu() const;
    testing_a11y::Accessible FileMenuItem(const std::string& caption) const;
    // The menu that "Файл" opens, a window of its own.
    testing_a11y::Accessible FileMenuPopup() const;

    // The program's window of `role` ("dialog", "alert") that is showing, or
    // an invalid one.
    testing_a11y::Accessible ShowingWindow(const std::string& role) const;
    // The text of the message box `alert`.
    static std::string MessageOf(const testing_a11y::Accessible& alert);

private:
    testing_a11y::Accessible application_;
    testing_a11y::Accessible frame_;
    testing_a11y::Accessible controls_[10];
};

}  // namespace testing_session
