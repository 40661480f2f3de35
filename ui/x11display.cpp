/*
 * Opens a short-lived connection to the X server and turns a failure into text.
 */
#include "ui/x11display.h"

#include <memory>

#include <QByteArray>

#include <xcb/xcb.h>

namespace ui {

std::optional<std::string> X11DisplayProblem()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        return "DISPLAY is not set";
    }
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.constData(), nullptr), &xcb_disconnect);
    // xcb_connect returns an object even on failure, so the error is asked for here and the
    // connection is disconnected either way.
    if (xcb_connection_has_error(connection.get()) != 0) {
        return "cannot open display \"" + display.toStdString() + "\"";
    }
    return std::nullopt;
}

}  // namespace ui
