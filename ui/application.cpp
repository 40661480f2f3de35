#include "ui/application.h"

#include <algorithm>

#include <QApplication>
#include <QString>

namespace ui {

QString DefaultTitle(const QString& executablePath)
{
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

TApplication::TApplication(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv))
{
}

TApplication::~TApplication() = default;

int TApplication::Run()
{
    return QApplication::exec();
}

}  // namespace ui
