#include "tests/session/xinput.h"

#include <cstdlib>

// libxdo's header declares C functions without saying so.
extern "C" {
#include <xdo.h>
}

namespace testing_x {

namespace {

// Between keys, as xdotool paces them: a letter outside the layout is typed
// by remapping a spare key, and the program must see the new map first.
constexpr useconds_t kKeyDelayUs = 8000;
constexpr int kLeftButton = 1;
constexpr int kDragSteps = 12;
constexpr int kGrabPolls = 2000;

// Whether the pointer's events flow: a window manager that looks at a click
// first (to raise and focus the window under it) freezes the pointer until
// it hands the click on, while keys go straight on to the program. (A popup
// of the program holds the pointer too, but does not freeze it.)
bool PointerFlows(Display* display)
{
    const int grabbed = XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    if (grabbed == GrabSuccess) {
        XUngrabPointer(display, CurrentTime);
    }
    XSync(display, False);
    return grabbed != GrabFrozen;
}

}  // namespace

XInput::XInput(const QByteArray& display) : xdo_(xdo_new(display.constData())) {}

XInput::~XInput()
{
    if (xdo_ != nullptr) {
        xdo_free(xdo_);
    }
}

bool XInput::Type(const std::string& utf8) const
{
    return xdo_ != nullptr && xdo_enter_text_window(xdo_, CURRENTWINDOW, utf8.c_str(), kKeyDelayUs) == XDO_SUCCESS;
}

bool XInput::Keys(const std::string& sequence) const
{
    return xdo_ != nullptr &&
           xdo_send_keysequence_window(xdo_, CURRENTWINDOW, sequence.c_str(), kKeyDelayUs) == XDO_SUCCESS;
}

bool XInput::MoveTo(QPoint at) const
{
    return xdo_ != nullptr && xdo_move_mouse(xdo_, at.x(), at.y(), 0) == XDO_SUCCESS;
}

bool XInput::Click(QPoint at) const
{
    return MoveTo(at) && xdo_click_window(xdo_, CURRENTWINDOW, kLeftButton) == XDO_SUCCESS && ClickHandedOn();
}

bool XInput::DoubleClick(QPoint at) const
{
    return MoveTo(at) && xdo_click_window_multiple(xdo_, CURRENTWINDOW, kLeftButton, 2, 40000) == XDO_SUCCESS &&
           ClickHandedOn();
}

bool XInput::ClickHandedOn() const
{
    // The keys that follow a click reach the program after it, as they do
    // when a user's hand moves from the mouse to the keyboard.
    for (int poll = 0; poll < kGrabPolls; ++poll) {
        if (PointerFlows(xdo_->xdpy)) {
            return true;
        }
        usleep(1000);
    }
    return false;
}

bool XInput::Drag(QPoint from, QPoint to) const
{
    if (!MoveTo(from) || xdo_mouse_down(xdo_, CURRENTWINDOW, kLeftButton) != XDO_SUCCESS) {
        return false;
    }
    bool moved = true;
    for (int step = 1; step <= kDragSteps && moved; ++step) {
        const QPoint at = from + (to - from) * step / kDragSteps;
        moved = MoveTo(at);
        usleep(kKeyDelayUs);
    }
    return xdo_mouse_up(xdo_, CURRENTWINDOW, kLeftButton) == XDO_SUCCESS && moved && ClickHandedOn();
}

}  // namespace testing_x
