#pragma once

class QLabel;

namespace ui {

// Sizes `label` to its caption in its current font, keeping its top-left
// corner: a label is as large as its text, whatever font stands in for the
// designed one.
void AutoSize(QLabel& label);

}  // namespace ui
