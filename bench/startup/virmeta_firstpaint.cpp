// The program's own start-up, ending right after the main window's first
// paint.

#include "bench/startup/quitafterpaint.h"
#include "mainwindow/startup.h"
#include "mainwindow/tform1.h"

int main(int argc, char** argv)
{
    return StartUp(argc, argv, [](TForm1& form) { new QuitAfterPaint(form); });
}
