#pragma once

#include <QLineEdit>

class QFocusEvent;

namespace ui {

// A single-line edit box that selects all its text when it receives the
// focus other than by a mouse click.
class TEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace ui
