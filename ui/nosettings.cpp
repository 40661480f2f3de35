#include "ui/nosettings.h"

#include <QSettings>
#include <QString>

namespace ui {

void KeepNoSettings()
{
    // A character device is no folder, so nothing below it can be created
    // or opened, whoever runs the program.
    const QString nowhere = QStringLiteral("/dev/null");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings::setPath(format, scope, nowhere);
        }
    }
}

}  // namespace ui
