#pragma once

#include "ui/filedialog.h"

namespace ui {

// The open-file dialog: accepts the name of a file that does not exist, so
// that the open itself decides.
class TOpenDialog final : public TFileDialog {
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget* owner);
};

}  // namespace ui
