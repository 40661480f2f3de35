#pragma once

// The window runs on X11 (see ui/qtenvironment.h). Without an X server Qt
// aborts when the application object is created; the start-up asks first,
// so that it can say why in a line of its own and end normally.

#include <optional>
#include <string>

namespace ui {

// Why the X display that DISPLAY names cannot be opened ("DISPLAY is not
// set", "cannot open display \":7\""), or nothing when it can.
std::optional<std::string> X11DisplayProblem();

}  // namespace ui
