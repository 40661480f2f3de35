#pragma once

#include <QLineEdit>

class QFocusEvent;

namespace ui {

// A single-line edit box with no length limit that selects all its text
// whenever it receives the focus other than by a mouse click: by Tab, from
// the program, when its window becomes active again (after the error box or
// another window) and when a menu closes.
class TEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace ui
