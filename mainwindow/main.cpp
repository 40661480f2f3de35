// Start-up: the application object, the program's place on the desktop,
// Qt's own texts in the system's language, the main window, the message loop.
// Without a window system to run on, one line says so and the exit status
// is 1.

#include <cstdio>

#include <QTranslator>

#include "mainwindow/desktopidentity.h"
#include "mainwindow/qttranslations.h"
#include "mainwindow/tform1.h"
#include "ui/application.h"

namespace {

int Run(int argc, char** argv)
{
    ui::TApplication application(argc, argv);
    UseDesktopIdentity();
    QTranslator qtTexts;
    InstallQtTranslations(qtTexts);

    TForm1 form;
    form.show();
    return application.Run();
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const ui::NoWindowSystem& missing) {
        std::fputs("virmeta: ", stderr);
        std::fputs(missing.what(), stderr);
        std::fputs("\n", stderr);
        return 1;
    }
}
