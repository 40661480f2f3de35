/*
 * Resizes a label to its size hint, leaving its position unchanged.
 */
#include "ui/autosize.h"

#include <QLabel>

namespace ui {

void AutoSize(QLabel& label)
{
    label.resize(label.sizeHint());
}

}  // namespace ui
