#include "mainwindow/desktopidentity.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

QString DesktopId()
{
    return QStringLiteral(VIRMETA_APP_ID);
}

namespace {

// Every size built in, each in a folder :/icons/<size>/ of its own.
QIcon BuiltInIcon()
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString& size : sizes.entryList(QDir::Dirs)) {
        const int pixels = size.toInt();
        icon.addFile(sizes.filePath(QStringLiteral("%1/%2.png").arg(size, DesktopId())), QSize(pixels, pixels));
    }
    return icon;
}

// A theme may name a file that cannot be read here (an SVG without Qt's SVG
// plugin, a broken file): that is no icon.
bool HasPicture(const QIcon& icon)
{
    return !icon.isNull() && !icon.pixmap(QSize(32, 32)).isNull();
}

// Gives every window the program's icon once the first window has been
// painted (on X11 it is mapped by then), after the events waiting then.
class IconAfterFirstPaint final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        }
        return false;
    }

    void customEvent(QEvent* /*event*/) override
    {
        QApplication::setWindowIcon(ProgramIcon());
        deleteLater();
    }
};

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
    QCoreApplication::instance()->installEventFilter(new IconAfterFirstPaint(QCoreApplication::instance()));
}
