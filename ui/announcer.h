#pragma once

// Tells a screen reader what a command did where nothing under the focus
// changed (a row added to a list while the focus stays in an edit). Screen
// readers follow the focus, and Qt 6.4 has no announcement of its own on
// AT-SPI; what they do speak wherever the focus is, is a notification that
// shows. The announcer is that notification: a child of the window with no
// size, no focus and no input, which draws nothing; each announcement shows
// it afresh under the new text.

#include <QWidget>

class QString;

namespace ui {

class Announcer final : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget& parent);

    // Shows the notification `text` to screen readers; a sighted user sees
    // nothing.
    void Announce(const QString& text);
};

}  // namespace ui
