// Start-up: the application object, Qt's own texts in the system's language,
// the main window, the message loop.

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "mainwindow/tform1.h"
#include "ui/application.h"

int main(int argc, char** argv)
{
    ui::TApplication application(argc, argv);

    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTexts);
    }

    TForm1 form;
    form.show();
    return application.Run();
}
