#pragma once

// Records what an ui::Announcer tells screen readers: the text it has each
// time it shows, in order, for as long as the capture lives. (Offscreen, Qt
// has no screen reader to send the notifications to; the sessions read them
// on the accessibility bus.)

#include <utility>

#include <QEvent>
#include <QObject>
#include <QStringList>

#include "ui/announcer.h"

namespace testing_a11y {

class AnnouncementCapture final : public QObject {
public:
    explicit AnnouncementCapture(ui::Announcer& announcer) { announcer.installEventFilter(this); }

    // The texts announced so far; taken, so the next call starts afresh.
    QStringList Take() { return std::exchange(texts_, QStringList()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            texts_.append(static_cast<QWidget*>(watched)->accessibleName());
        }
        return false;
    }

private:
    QStringList texts_;
};

}  // namespace testing_a11y
