#include "ui/busycursor.h"

#include <QApplication>
#include <QCursor>

namespace ui {

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

}  // namespace ui
