#pragma once

// The application's own message loop, for tests of what ends it.

#include <QApplication>
#include <QTimer>

namespace testing_window {

// Runs the message loop until the program ends it and returns its exit
// code; a loop that nothing ends is ended after 20 seconds with 99.
inline int RunMessageLoop()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    return QApplication::exec();
}

}  // namespace testing_window
