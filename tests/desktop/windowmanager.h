#pragma once

// The X11 window managers of Debian that the desktop tiers run the program
// under, with how each is started on a display of the tests' own. Each is
// started as its desktop session would start it, without a session manager,
// with its configuration folder empty (its defaults).

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

namespace testing_x {

struct WindowManager {
    const char* name;        // as it appears in test names
    QString program;         // the executable
    QStringList arguments;   // how its session starts it
    bool composites = false; // draws the screen itself from off-screen copies
    const char* package;     // the Debian package that has it

    friend void PrintTo(const WindowManager& wm, std::ostream* os) { *os << wm.name; }
};

inline const WindowManager& Openbox()
{
    static const WindowManager wm{"Openbox", QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, false,
                                  "openbox"};
    return wm;
}

// xfwm4 with its compositor on: places new windows itself.
inline const WindowManager& Xfwm4()
{
    static const WindowManager wm{"Xfwm4", QStringLiteral("xfwm4"), {QStringLiteral("--compositor=on")}, true,
                                  "xfwm4"};
    return wm;
}

// mutter as an X11 compositing manager: places new windows itself.
inline const WindowManager& Mutter()
{
    static const WindowManager wm{"Mutter", QStringLiteral("mutter"),
                                  {QStringLiteral("--x11"), QStringLiteral("--sm-disable")}, true, "mutter"};
    return wm;
}

inline const WindowManager& Metacity()
{
    static const WindowManager wm{"Metacity", QStringLiteral("metacity"), {QStringLiteral("--sm-disable")}, true,
                                  "metacity"};
    return wm;
}

inline const WindowManager& KWin()
{
    static const WindowManager wm{"KWin", QStringLiteral("kwin_x11"), {}, true, "kwin-x11"};
    return wm;
}

inline const WindowManager& IceWM()
{
    static const WindowManager wm{"IceWM", QStringLiteral("icewm"), {}, false, "icewm"};
    return wm;
}

inline const WindowManager& Fluxbox()
{
    static const WindowManager wm{"Fluxbox", QStringLiteral("fluxbox"), {}, false, "fluxbox"};
    return wm;
}

inline const WindowManager& Marco()
{
    static const WindowManager wm{"Marco", QStringLiteral("marco"), {QStringLiteral("--sm-disable")}, true,
                                  "marco"};
    return wm;
}

// Every window manager the program is tried under.
inline std::vector<WindowManager> AllWindowManagers()
{
    return {Openbox(), Xfwm4(), Mutter(), Metacity(), KWin(), IceWM(), Fluxbox(), Marco()};
}

}  // namespace testing_x
