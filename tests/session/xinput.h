#pragma once

// A user's hands on a desktop of the tests' own: keys and mouse buttons
// sent through the X server's XTEST extension, so that they reach the
// program as a keyboard's and a mouse's do, through the window manager and
// whatever window holds the input.

#include <memory>
#include <string>

#include <QByteArray>
#include <QPoint>

struct xdo;

namespace testing_x {

class XInput final {
public:
    // Connects to `display`; IsConnected() tells whether it could.
    explicit XInput(const QByteArray& display);
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool IsConnected() const { return xdo_ != nullptr; }

    // Types `utf8` as a keyboard would, letters outside the keyboard's
    // layout (Cyrillic) included.
    bool Type(const std::string& utf8) const;
    // Presses the keys of `sequence`, X key names joined by "+", such as
    // "ctrl+a", "shift+Tab", "Return".
    bool Keys(const std::string& sequence) const;
    bool MoveTo(QPoint at) const;
    bool Click(QPoint at) const;
    bool DoubleClick(QPoint at) const;
    // Presses the left button at `from`, moves to `to` in small steps and
    // lets go there, as a user drags a title bar or a frame's corner.
    bool Drag(QPoint from, QPoint to) const;

private:
    // Waits (bounded) until the window manager has handed the last click on
    // to where it went.
    bool ClickHandedOn() const;

    struct xdo* xdo_ = nullptr;
};

}  // namespace testing_x
