#pragma once

// Start-up: the application object, the program's place on the desktop,
// Qt's own texts in the system's language, the main window, the message loop.
// Without a window system to run on, one line says so and the exit status
// is 1. The program's main runs it, and so does the start-up benchmark, so
// that what is timed is what starts.

#include <functional>

class TForm1;

// Runs the program with its command line (only argv[0] is used) and returns
// its exit status. `shown`, when set, is called with the main window right
// after it has been shown.
int StartUp(int argc, char** argv, const std::function<void(TForm1&)>& shown = {});
