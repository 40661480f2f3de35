#pragma once

#include "ui/filedialog.h"

namespace ui {

// The save-file dialog: replaces an existing file without asking.
class TSaveDialog final : public TFileDialog {
    Q_OBJECT

public:
    explicit TSaveDialog(QWidget* owner);
};

}  // namespace ui
