/*
 * Keeps the application, the translator and the window as locals of one function, so they are
 * destroyed in reverse order once the message loop returns.
 */
#include "mainwindow/startup.h"

#include <cstdio>

#include <QTranslator>

#include "mainwindow/desktopidentity.h"
#include "mainwindow/qttranslations.h"
#include "mainwindow/tform1.h"
#include "ui/application.h"

namespace {

int Run(int argc, char** argv, const std::function<void(TForm1&)>& shown)
{
    ui::TApplication application(argc, argv);
    UseDesktopIdentity();
    QTranslator qtTexts;
    // The result is ignored: without a translation Qt shows its built-in English texts.
    InstallQtTranslations(qtTexts);

    TForm1 form;
    form.show();
    if (shown) {
        shown(form);
    }
    return application.Run();
}

}  // namespace

int StartUp(int argc, char** argv, const std::function<void(TForm1&)>& shown)
{
    try {
        return Run(argc, argv, shown);
    } catch (const ui::NoWindowSystem& missing) {
        std::fputs("virmeta: ", stderr);
        std::fputs(missing.what(), stderr);
        std::fputs("\n", stderr);
        return 1;
    }
}
