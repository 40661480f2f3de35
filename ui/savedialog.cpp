/*
 * Constructs the shared file dialog with its purpose fixed to saving.
 */
#include "ui/savedialog.h"

namespace ui {

TSaveDialog::TSaveDialog(QWidget* owner) : TFileDialog(owner, Purpose::Save) {}

}  // namespace ui
