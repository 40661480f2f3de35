#pragma once

// How a desktop knows the program's windows: by the name of the installed
// desktop entry, so that a taskbar groups them with their launcher, and by
// the program's icon, which comes from the icon theme when it has one and
// otherwise from the copy built into the program.

class QIcon;
class QString;

// The desktop entry's name without ".desktop", which is also the icon's
// name in the theme: "org.virmeta.Virmeta".
QString DesktopId();

// The icon theme's icon DesktopId() when the theme has a picture for it that
// can be read, otherwise the program's built-in one (PNGs from 16 to 128
// pixels).
QIcon ProgramIcon();

// Makes the desktop entry the windows' own: its name as the desktop file
// name (on Wayland the app id), as the class of every window (on X11 the
// class part of WM_CLASS; the instance part stays the executable's name),
// and ProgramIcon as every window's icon. The icon follows once the first
// window has been painted: looking it up in the theme and rendering it
// would otherwise hold up the start-up by several milliseconds. Needs the
// application object and must run before the first window is shown.
void UseDesktopIdentity();
