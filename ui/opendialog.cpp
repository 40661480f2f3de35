/*
 * Constructs the shared file dialog with its purpose fixed to opening.
 */
#include "ui/opendialog.h"

namespace ui {

TOpenDialog::TOpenDialog(QWidget* owner) : TFileDialog(owner, Purpose::Open) {}

}  // namespace ui
