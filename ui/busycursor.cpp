/*
 * Pushes a cursor onto Qt's override stack and pops it on destruction.
 */
#include "ui/busycursor.h"

#include <QApplication>
#include <QCursor>

namespace ui {

BusyCursor::BusyCursor(Qt::CursorShape shape)
{
    QApplication::setOverrideCursor(QCursor(shape));
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

}  // namespace ui
