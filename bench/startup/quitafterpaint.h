#pragma once

// Ends the process once `window` has been painted for the first time, so
// that a start-up can be timed from outside the process. It ends at once,
// before whatever the program does after its first frame (the program's
// icon), which is no part of the start-up.

#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

class QuitAfterPaint final : public QObject {
public:
    explicit QuitAfterPaint(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // After the paint has finished and reached the backing store.
            QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool painted_ = false;
};
