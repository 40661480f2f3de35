#pragma once

// The application object of the window layer. It owns Qt's application, runs
// the message loop and knows the application's title, which the error box
// shows as its caption. The program never sets a title of its own.
//
// The program takes no command line and keeps nothing between runs: Qt is
// given the program's name alone, never the arguments after it (Qt's own
// options such as -reverse or -platform are not read; its environment
// variables still are), and QSettings reaches no file.

#include <memory>
#include <stdexcept>
#include <string>

class QApplication;
class QString;

namespace ui {

// The default title for an executable at `executablePath`: its file name
// without the directory and without everything from the first "." on, with
// every character after the first in lower case ("/usr/bin/virmeta" ->
// "virmeta", "C:\\X\\VirMeta.Exe" -> "Virmeta").
QString DefaultTitle(const QString& executablePath);

// The title of the running application: DefaultTitle of its executable.
// Needs a Qt application object to exist.
QString ApplicationTitle();

// The window system that the application runs on cannot be reached; the
// text says so in a sentence that follows the program's name.
class NoWindowSystem final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TApplication final {
public:
    // Initialises the application from the program's name, argv[0]; the
    // other arguments are ignored. Chooses Qt's environment first (see
    // ui/qtenvironment.h) and keeps QSettings away from every file. Throws
    // NoWindowSystem, before Qt is started, when the window is to run on X11
    // and no X server can be reached.
    TApplication(int argc, char** argv);
    ~TApplication();

    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Runs the message loop until the main window is closed; returns the
    // exit code.
    int Run();

private:
    std::string programName_;
    int qtArgc_ = 1;
    char* qtArgv_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> app_;
};

}  // namespace ui
