// The program's start-up, ending right after the main window's first paint.

#include <QTranslator>

#include "bench/startup/quitafterpaint.h"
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
    new QuitAfterPaint(form);
    form.show();
    return application.Run();
}
