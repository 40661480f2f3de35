#pragma once

// Every command of the window runs through RunCommand, so that no exception
// crosses Qt's frames: what a command throws ends the command, is shown in
// the error box, and the message loop carries on.

#include <functional>

namespace ui {

// Runs `command`, unless a CommandHold is alive: then nothing runs. An
// rtl::Exception shows its message, std::bad_alloc shows "Out of memory", any
// other exception its what(); whatever the command changed before it threw
// stays changed.
void RunCommand(const std::function<void()>& command) noexcept;

// While alive, RunCommand runs nothing: a command that keeps the message
// loop going while it works (a load) is the only one until it ends, however
// the others are asked for (a click, Enter, a screen reader's action).
class CommandHold final {
public:
    CommandHold() noexcept;
    ~CommandHold();

    CommandHold(const CommandHold&) = delete;
    CommandHold& operator=(const CommandHold&) = delete;
};

}  // namespace ui
