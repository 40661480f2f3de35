/*
 * Derives the title from the executable's path and starts Qt in a fixed order: environment, X
 * server check, settings, then QApplication.
 */
#include "ui/application.h"

#include <algorithm>

#include <QApplication>
#include <QString>

#include "ui/nosettings.h"
#include "ui/qtenvironment.h"
#include "ui/x11display.h"

namespace ui {

QString DefaultTitle(const QString& executablePath)
{
    // Without a separator both searches give -1, so the name starts at 0.
    qsizetype start = executablePath.lastIndexOf(QLatin1Char('/'));
    start = std::max(start, executablePath.lastIndexOf(QLatin1Char('\\')));
    QString name = executablePath.mid(start + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

QString ApplicationTitle()
{
    return DefaultTitle(QCoreApplication::applicationFilePath());
}

TApplication::TApplication(int argc, char** argv)
    : programName_(argc > 0 && argv[0] != nullptr ? argv[0] : "")
{
    ChooseQtEnvironment();
    // Read after ChooseQtEnvironment, which may have set it.
    if (qgetenv("QT_QPA_PLATFORM").startsWith("xcb")) {
        if (const auto problem = X11DisplayProblem()) {
            throw NoWindowSystem("needs X11 or XWayland, but " + *problem);
        }
    }
    KeepNoSettings();
    // QApplication keeps referring to argc and argv, so they are members declared before app_ and
    // outlive it.
    qtArgv_[0] = programName_.data();
    app_ = std::make_unique<QApplication>(qtArgc_, qtArgv_);
}

// Defined here, where QApplication is a complete type, as unique_ptr needs to delete it.
TApplication::~TApplication() = default;

int TApplication::Run()
{
    return QApplication::exec();
}

}  // namespace ui
