// Start-up: the application object, the program's place on the desktop,
// Qt's own texts in the system's language, the main window, the message loop.

#include <QTranslator>

#include "mainwindow/desktopidentity.h"
#include "mainwindow/qttranslations.h"
#include "mainwindow/tform1.h"
#include "ui/application.h"

int main(int argc, char** argv)
{
    ui::TApplication application(argc, argv);
    UseDesktopIdentity();
    QTranslator qtTexts;
    InstallQtTranslations(qtTexts);

    TForm1 form;
    form.show();
    return application.Run();
}
