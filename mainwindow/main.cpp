// The program: everything it does at start-up is in mainwindow/startup.h.

#include "mainwindow/startup.h"

int main(int argc, char** argv)
{
    return StartUp(argc, argv);
}
