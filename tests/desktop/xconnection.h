#pragma once

// A small X client that reads windows from outside, the way a desktop sees
// them: the window manager's frame, the properties a taskbar reads, the
// pixels on the screen. It can also close a window the way a close box does
// and switch its decorations the way a desktop tool does.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QMargins>
#include <QRect>

#include <xcb/xcb.h>

namespace testing_x {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// One icon of _NET_WM_ICON: its size and its pixels, ARGB, not premultiplied.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class XConnection final {
public:
    explicit XConnection(const QByteArray& display)
        : connection_(xcb_connect(display.constData(), nullptr), &xcb_disconnect)
    {
        if (xcb_connection_has_error(connection_.get()) == 0) {
            root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root;
        }
    }

    bool IsConnected() const { return root_ != XCB_WINDOW_NONE; }
    xcb_window_t Root() const { return root_; }

    xcb_atom_t Atom(const char* name) const
    {
        const auto reply = Owned(xcb_intern_atom_reply(
            connection_.get(), xcb_intern_atom(connection_.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The raw value of `property` on `window`, empty when it is not set.
    QByteArray Property(xcb_window_t window, const char* property) const
    {
        const auto reply = Owned(xcb_get_property_reply(
            connection_.get(),
            xcb_get_property(connection_.get(), 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24),
            nullptr));
        if (reply == nullptr) {
            return {};
        }
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // A property of 32-bit items (CARDINAL, WINDOW, ATOM).
    std::vector<std::uint32_t> Numbers(xcb_window_t window, const char* property) const
    {
        const QByteArray bytes = Property(window, property);
        std::vector<std::uint32_t> numbers(static_cast<std::size_t>(bytes.size()) / 4);
        if (!numbers.empty()) {
            std::memcpy(numbers.data(), bytes.constData(), numbers.size() * 4);
        }
        return numbers;
    }

    // The windows the window manager manages.
    std::vector<xcb_window_t> ClientWindows() const { return Numbers(root_, "_NET_CLIENT_LIST"); }

    // The managed window of process `pid` whose title is `title`.
    std::optional<xcb_window_t> WindowOf(std::int64_t pid, const QByteArray& title) const
    {
        for (const xcb_window_t window : ClientWindows()) {
            const auto pids = Numbers(window, "_NET_WM_PID");
            if (!pids.empty() && pids.front() == pid && Property(window, "_NET_WM_NAME") == title) {
                return window;
            }
        }
        return std::nullopt;
    }

    // Every window of process `pid` that is on the screen: its main
    // window, its dialogs and its popups (which no window manager frames).
    std::vector<xcb_window_t> ViewableWindowsOf(std::int64_t pid) const
    {
        std::vector<xcb_window_t> found;
        CollectViewable(root_, pid, found);
        return found;
    }

    bool HasWindowManager() const { return !Numbers(root_, "_NET_SUPPORTING_WM_CHECK").empty(); }

    // The window's own area on the screen.
    QRect ClientRect(xcb_window_t window) const
    {
        const auto geometry =
            Owned(xcb_get_geometry_reply(connection_.get(), xcb_get_geometry(connection_.get(), window), nullptr));
        const auto origin = Owned(xcb_translate_coordinates_reply(
            connection_.get(), xcb_translate_coordinates(connection_.get(), window, root_, 0, 0), nullptr));
        if (geometry == nullptr || origin == nullptr) {
            return {};
        }
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    // The outer rectangle: the window manager's frame window round `window`
    // (its top-level ancestor), border included.
    QRect FrameRect(xcb_window_t window) const
    {
        xcb_window_t frame = window;
        for (;;) {
            const auto tree =
                Owned(xcb_query_tree_reply(connection_.get(), xcb_query_tree(connection_.get(), frame), nullptr));
            if (tree == nullptr) {
                return {};
            }
            if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) {
                break;
            }
            frame = tree->parent;
        }
        const auto geometry =
            Owned(xcb_get_geometry_reply(connection_.get(), xcb_get_geometry(connection_.get(), frame), nullptr));
        if (geometry == nullptr) {
            return {};
        }
        const int border = geometry->border_width;
        return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
    }

    // The frame round `window` as the window manager declares it
    // (_NET_FRAME_EXTENTS), once it has.
    std::optional<QMargins> FrameExtents(xcb_window_t window) const
    {
        const auto extents = Numbers(window, "_NET_FRAME_EXTENTS");
        if (extents.size() != 4) {
            return std::nullopt;
        }
        // left, right, top, bottom
        return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                        static_cast<int>(extents[3]));
    }

    // The outer rectangle as the window manager declares it: the window's
    // own area with the frame extents round it; empty until it has framed
    // the window. (The frame window itself may be larger: some window
    // managers give it invisible borders to grab for resizing.)
    QRect DeclaredFrameRect(xcb_window_t window) const
    {
        const auto extents = FrameExtents(window);
        return extents ? ClientRect(window).marginsAdded(*extents) : QRect();
    }

    // Whether _NET_WM_STATE of `window` holds `state`.
    bool HasState(xcb_window_t window, const char* state) const
    {
        const auto states = Numbers(window, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), Atom(state)) != states.end();
    }

    // Switches the window manager's decorations of `window` off or on, as a
    // desktop tool does: through the Motif hints.
    void SetDecorations(xcb_window_t window, bool decorated) const
    {
        constexpr std::uint32_t kDecorationsHint = 2;
        const std::uint32_t hints[5] = {kDecorationsHint, 0, decorated ? 1u : 0u, 0, 0};
        const xcb_atom_t atom = Atom("_MOTIF_WM_HINTS");
        xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, window, atom, atom, 32, 5, hints);
        xcb_flush(connection_.get());
    }

    // Whether a client holds the keyboard or the pointer grabbed, as a window
    // manager does while the user moves a window: a grab of this connection's
    // own is refused then (and let go of at once otherwise).
    bool KeyboardGrabbed() const
    {
        const auto reply = Owned(xcb_grab_keyboard_reply(
            connection_.get(),
            xcb_grab_keyboard(connection_.get(), 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr));
        if (reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS) {
            xcb_ungrab_keyboard(connection_.get(), XCB_CURRENT_TIME);
            xcb_flush(connection_.get());
            return false;
        }
        return reply != nullptr && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    }

    bool PointerGrabbed() const
    {
        const auto reply = Owned(xcb_grab_pointer_reply(
            connection_.get(),
            xcb_grab_pointer(connection_.get(), 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                             XCB_NONE, XCB_CURRENT_TIME),
            nullptr));
        if (reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS) {
            xcb_ungrab_pointer(connection_.get(), XCB_CURRENT_TIME);
            xcb_flush(connection_.get());
            return false;
        }
        return reply != nullptr && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    }

    // _NET_WM_ICON, every picture in it.
    std::vector<WindowIcon> Icons(xcb_window_t window) const
    {
        const std::vector<std::uint32_t> numbers = Numbers(window, "_NET_WM_ICON");
        std::vector<WindowIcon> icons;
        std::size_t at = 0;
        while (at + 2 <= numbers.size()) {
            WindowIcon icon{static_cast<int>(numbers[at]), static_cast<int>(numbers[at + 1]), {}};
            const std::size_t count = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
            at += 2;
            if (at + count > numbers.size()) {
                break;
            }
            icon.pixels.assign(numbers.begin() + static_cast<std::ptrdiff_t>(at),
                               numbers.begin() + static_cast<std::ptrdiff_t>(at + count));
            at += count;
            icons.push_back(std::move(icon));
        }
        return icons;
    }

    // What the screen shows of `window`, in its own coordinates.
    QImage Capture(xcb_window_t window) const
    {
        return Image(window, QRect(QPoint(), ClientRect(window).size()));
    }

    // What the screen shows in `area` of the root window: the picture as the
    // user sees it, composited by the window manager where it composites.
    QImage CaptureScreen(const QRect& area) const { return Image(root_, area); }

    // Asks `window` to close, as the window manager's close box does.
    void Close(xcb_window_t window) const
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = Atom("WM_PROTOCOLS");
        message.data.data32[0] = Atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_.get());
    }

private:
    void CollectViewable(xcb_window_t window, std::int64_t pid, std::vector<xcb_window_t>& found) const
    {
        const auto tree =
            Owned(xcb_query_tree_reply(connection_.get(), xcb_query_tree(connection_.get(), window), nullptr));
        if (tree == nullptr) {
            return;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const auto attributes = Owned(xcb_get_window_attributes_reply(
                connection_.get(), xcb_get_window_attributes(connection_.get(), children[i]), nullptr));
            if (attributes == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
                continue;
            }
            const auto pids = Numbers(children[i], "_NET_WM_PID");
            if (!pids.empty() && pids.front() == pid) {
                found.push_back(children[i]);
            } else {
                CollectViewable(children[i], pid, found);
            }
        }
    }

    QImage Image(xcb_drawable_t drawable, const QRect& area) const
    {
        const auto image = Owned(xcb_get_image_reply(
            connection_.get(),
            xcb_get_image(connection_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(area.x()),
                          static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                          static_cast<std::uint16_t>(area.height()), ~0u),
            nullptr));
        if (image == nullptr || image->depth != 24) {
            return {};
        }
        const QImage view(xcb_get_image_data(image.get()), area.width(), area.height(), area.width() * 4,
                          QImage::Format_RGB32);
        return view.copy();
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

}  // namespace testing_x
