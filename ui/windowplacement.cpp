#include "ui/windowplacement.h"

#include <algorithm>

#include <QPoint>
#include <QSize>

namespace ui {

namespace {

// More than one request is needed only while reports of older geometries are
// still on their way; a window manager that keeps answering otherwise does
// not grant the placement.
constexpr int kMaxRequests = 4;

}  // namespace

WindowPlacement::WindowPlacement(const QRect& outer) : outer_(outer) {}

QRect WindowPlacement::ClientRect(const QMargins& frame) const
{
    return outer_.marginsRemoved(frame);
}

std::optional<QRect> WindowPlacement::Update(Report report, const QRect& client, const QMargins& frame)
{
    if (!active_) {
        return std::nullopt;
    }
    if (std::find(framesSeen_.begin(), framesSeen_.end(), frame) == framesSeen_.end()) {
        framesSeen_.push_back(frame);
    }
    if (!framed_) {
        if (report != Report::Geometry) {
            return std::nullopt;
        }
        framed_ = true;
    }
    if (!FollowsFromPlacement(client)) {
        active_ = false;
        return std::nullopt;
    }
    const QRect wanted = ClientRect(frame);
    if (client == wanted) {
        return std::nullopt;
    }
    if (requests_ == kMaxRequests) {
        active_ = false;
        return std::nullopt;
    }
    ++requests_;
    return wanted;
}

// While the window manager frames the window it moves it by the frame's top
// left before it learns the new size, so position and size are each checked
// against every frame seen.
bool WindowPlacement::FollowsFromPlacement(const QRect& client) const
{
    const auto placedAt = [this, &client](const QMargins& frame) {
        return client.topLeft() == outer_.topLeft() + QPoint(frame.left(), frame.top());
    };
    const auto sizedFor = [this, &client](const QMargins& frame) {
        return client.size() == outer_.size().shrunkBy(frame);
    };
    return std::any_of(framesSeen_.begin(), framesSeen_.end(), placedAt) &&
           std::any_of(framesSeen_.begin(), framesSeen_.end(), sizedFor);
}

}  // namespace ui
