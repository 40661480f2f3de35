#include "ui/edit.h"

#include <QFocusEvent>

namespace ui {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        // A click places the caret; coming back to the window or from a
        // menu keeps the selection as it was.
        break;
    default:
        selectAll();
        break;
    }
}

}  // namespace ui
