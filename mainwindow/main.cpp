// Start-up: the application object, Qt's own texts in the system's language,
// the main window, the message loop.

#include <QTranslator>

#include "mainwindow/qttranslations.h"
#include "mainwindow/tform1.h"
#include "ui/application.h"

int main(int argc, char** argv)
{
    ui::TApplication application(argc, argv);
    QTranslator qtTexts;
    InstallQtTranslations(qtTexts);

    TForm1 form;
    form.show();
    return application.Run();
}
