#pragma once

// Every command of the window runs through RunCommand, so that no exception
// crosses Qt's frames: what a command throws ends the command, is shown in
// the error box, and the message loop carries on.

#include <functional>

namespace ui {

// Runs `command`. An rtl::Exception shows its message, std::bad_alloc shows
// "Out of memory", any other exception its what(); whatever the command
// changed before it threw stays changed.
void RunCommand(const std::function<void()>& command) noexcept;

}  // namespace ui
