#pragma once

// Where the program puts a top-level window, and for how long. The window's
// outer rectangle (frame included) is given. On X11 the window manager says
// how large its frame is only once it has framed the window, so the
// window's own rectangle is worked out again from the frame it reports.
//
// The placement is the program's until anything else places or sizes the
// window: the user moving or resizing it (by the mouse or the keyboard), the
// window manager maximising it or putting it somewhere of its own choosing.
// From then on the program never moves or sizes the window again, whatever
// happens to the frame later (decorations switched, a new theme).

#include <optional>
#include <vector>

#include <QMargins>
#include <QRect>

namespace ui {

class WindowPlacement final {
public:
    // What the window system has just reported.
    enum class Report {
        Geometry,  // where the window is: it has been placed or sized
        Frame,     // the window manager's frame extents changed
    };

    explicit WindowPlacement(const QRect& outer);

    const QRect& Outer() const { return outer_; }

    // The window's own rectangle that puts its outer rectangle at Outer()
    // with a frame of `frame`.
    QRect ClientRect(const QMargins& frame) const;

    // Whether the program still places the window.
    bool IsActive() const { return active_; }

    // Takes in a report: the window's own rectangle is `client` and its frame
    // `frame`. Returns the rectangle to ask the window system for, if any.
    //
    // Frame reports are passed over until the window manager has reported
    // the window's geometry once: until it has framed the window, its frame
    // extents are not final. From then on the placement ends, for good, at
    // the first report of a window that the placement cannot have put where
    // it is (at a position or size that no frame seen so far explains), and
    // after a few requests, so that it never fights a window manager that
    // does not grant them.
    std::optional<QRect> Update(Report report, const QRect& client, const QMargins& frame);

    // Ends the placement for good: the window was maximised, minimised or
    // made full screen.
    void Stop() { active_ = false; }

private:
    bool FollowsFromPlacement(const QRect& client) const;

    QRect outer_;
    std::vector<QMargins> framesSeen_{QMargins()};
    bool framed_ = false;
    bool active_ = true;
    int requests_ = 0;
};

}  // namespace ui
