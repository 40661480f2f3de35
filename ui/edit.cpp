#include "ui/edit.h"

#include <limits>

#include <QFocusEvent>

namespace ui {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // Qt's default of 32767 characters would cut long texts short, and a
    // cut text can read as another valid number.
    setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click places the caret where it lands.
    if (event->reason() != Qt::MouseFocusReason) {
        selectAll();
    }
}

}  // namespace ui
