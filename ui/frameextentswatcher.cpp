#include "ui/frameextentswatcher.h"

#include <cstdlib>
#include <memory>

#include <QByteArray>
#include <QGuiApplication>
#include <QMetaObject>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace ui {

FrameExtentsWatcher::FrameExtentsWatcher(QWidget& window, std::function<void()> changed)
    : window_(&window), changed_(std::move(changed))
{
    const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    // The answer is fetched only with the first property change, so that
    // the start-up does not wait for a round trip to the X server.
    connection_ = x11->connection();
    constexpr char kName[] = "_NET_FRAME_EXTENTS";
    extentsCookie_ = xcb_intern_atom(connection_, 0, sizeof kName - 1, kName);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameExtentsWatcher::~FrameExtentsWatcher()
{
    if (connection_ == nullptr) {
        return;
    }
    if (!atomKnown_) {
        // Collected, so that the reply does not linger in the connection.
        std::free(xcb_intern_atom_reply(connection_, extentsCookie_, nullptr));
    }
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool FrameExtentsWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t" || window_ == nullptr) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (!atomKnown_) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, extentsCookie_, nullptr), &std::free);
        extentsAtom_ = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        atomKnown_ = true;
    }
    if (extentsAtom_ != XCB_ATOM_NONE && property->atom == extentsAtom_ && property->window == window_->internalWinId()) {
        // Qt reads the new extents once it has handled this event itself.
        QMetaObject::invokeMethod(window_, changed_, Qt::QueuedConnection);
    }
    return false;
}

}  // namespace ui
