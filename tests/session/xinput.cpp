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
    return MoveTo(at) && xdo_click_window(xdo_, CURRENTWINDOW, kLeftButton) == XDO_SUCCESS;
}

bool XInput::DoubleClick(QPoint at) const
{
    return MoveTo(at) && xdo_click_window_multiple(xdo_, CURRENTWINDOW, kLeftButton, 2, 40000) == XDO_SUCCESS;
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
    return xdo_mouse_up(xdo_, CURRENTWINDOW, kLeftButton) == XDO_SUCCESS && moved;
}

}  // namespace testing_x
