/*
 * Gives the announcer widget the accessible role of a notification through a factory registered
 * with Qt, then makes each announcement by renaming the widget while hidden and showing it.
 */
#include "ui/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

namespace ui {

namespace {

QAccessibleInterface* NotificationOf(const QString& className, QObject* object)
{
    if (className == QLatin1String(Announcer::staticMetaObject.className()) && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    }
    // Null leaves objects of other classes to Qt's remaining factories.
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget& parent) : QWidget(&parent)
{
    // A function-local static is initialised once, so later announcers don't register the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(&NotificationOf);
        return true;
    }();
    static_cast<void>(installed);
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    // Hidden explicitly, or showing the parent would show this child too, before any announcement.
    hide();
}

void Announcer::Announce(const QString& text)
{
    // Hidden and shown again, so that the same text twice is two
    // announcements.
    hide();
    setAccessibleName(text);
    show();
}

}  // namespace ui
