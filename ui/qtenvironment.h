#pragma once

// Qt reads part of its set-up from the environment when the application
// object is created. The program makes two choices there, each only where the
// user has not made it already:
//  - Qt's automatic high-DPI scaling stays off: the window's design rule is
//    its one scaling, and it already follows the desktop's resolution
//    (Xft.dpi on X11). A user's own QT_SCALE_FACTOR or
//    QT_SCREEN_SCALE_FACTORS still applies on top, as Qt documents.
//  - The window runs on X11 (under a Wayland session, through XWayland),
//    since a Wayland client cannot place its own window; without this choice
//    Qt would try Wayland first wherever WAYLAND_DISPLAY is set.

#include <vector>

#include <QByteArray>

class QProcessEnvironment;

namespace ui {

struct EnvironmentSetting {
    QByteArray name;
    QByteArray value;

    bool operator==(const EnvironmentSetting&) const = default;
};

// The variables to set, in this order, given `environment`: none of them is
// set there already (an empty value counts as not set).
std::vector<EnvironmentSetting> QtEnvironmentChoices(const QProcessEnvironment& environment);

// Sets QtEnvironmentChoices of this process's environment. Call it before
// the application object is created.
void ChooseQtEnvironment();

}  // namespace ui
