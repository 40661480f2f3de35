#include "mainwindow/desktopidentity.h"

#include <QApplication>
#include <QIcon>
#include <QSize>
#include <QString>

QString DesktopId()
{
    return QStringLiteral("org.virmeta.Virmeta");
}

namespace {

QIcon BuiltInIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128}) {
        icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(DesktopId()), QSize(size, size));
    }
    return icon;
}

// A theme may name a file that cannot be read here (an SVG without Qt's SVG
// plugin, a broken file): that is no icon.
bool HasPicture(const QIcon& icon)
{
    return !icon.isNull() && !icon.pixmap(QSize(32, 32)).isNull();
}

}  // namespace

QIcon ProgramIcon()
{
    const QIcon themed = QIcon::fromTheme(DesktopId());
    return HasPicture(themed) ? themed : BuiltInIcon();
}

void UseDesktopIdentity()
{
    QGuiApplication::setDesktopFileName(DesktopId());
    // Qt names the X11 window class after the application.
    QCoreApplication::setApplicationName(DesktopId());
    QApplication::setWindowIcon(ProgramIcon());
}
