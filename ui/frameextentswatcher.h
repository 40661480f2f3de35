#pragma once

// On X11 the window manager tells how large a frame it puts round a window
// in the window's _NET_FRAME_EXTENTS property, and sets it only after the
// window has been shown. Qt takes note of the new extents but tells the
// widgets nothing; this filter does.

#include <cstdint>
#include <functional>

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

namespace ui {

class FrameExtentsWatcher final : public QAbstractNativeEventFilter {
public:
    // Calls `changed` from the event loop, once Qt has taken the new extents
    // into account, whenever the frame extents of the top-level `window`
    // change. Watches nothing on platforms other than X11.
    FrameExtentsWatcher(QWidget& window, std::function<void()> changed);
    ~FrameExtentsWatcher() override;

    FrameExtentsWatcher(const FrameExtentsWatcher&) = delete;
    FrameExtentsWatcher& operator=(const FrameExtentsWatcher&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> changed_;
    xcb_connection_t* connection_ = nullptr;  // nullptr: not on X11
    xcb_intern_atom_cookie_t extentsCookie_{};
    bool atomKnown_ = false;
    std::uint32_t extentsAtom_ = 0;
};

}  // namespace ui
