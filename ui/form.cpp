#include "ui/form.h"

#include <QKeyEvent>
#include <QMargins>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

#include "ui/frameextentswatcher.h"

namespace ui {

TForm::TForm(QWidget* parent)
    : QMainWindow(parent), frameWatcher_(std::make_unique<FrameExtentsWatcher>(*this, [this] { FrameChanged(); }))
{
}

TForm::~TForm() = default;

void TForm::SetDefaultButton(QPushButton* button)
{
    defaultButton_ = button;
    if (button != nullptr) {
        button->setDefault(true);
    }
    // A focused push button with autoDefault clicks itself on Enter, so the
    // key never reaches the form.
    const auto buttons = findChildren<QPushButton*>();
    for (QPushButton* each : buttons) {
        each->setAutoDefault(true);
    }
}

void TForm::SetOuterGeometry(const QRect& outer)
{
    outer_ = outer;
    ApplyOuterGeometry();
}

void TForm::UseButtonFaceBackground()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Edits and lists pass Enter on to their parent; it arrives here unless a
    // push button had the focus.
    if (enter && modifiers == Qt::NoModifier && defaultButton_ != nullptr &&
        defaultButton_->isEnabled() && qobject_cast<QPushButton*>(focusWidget()) == nullptr) {
        event->accept();
        defaultButton_->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    ApplyOuterGeometry();
}

void TForm::ApplyOuterGeometry()
{
    if (outer_.isNull()) {
        return;
    }
    QWindow* window = windowHandle();
    const QMargins frame = window != nullptr ? window->frameMargins() : QMargins();
    resize(outer_.size().shrunkBy(frame));
    givenSize_ = size();
    if (window != nullptr) {
        window->setFramePosition(outer_.topLeft());
    } else {
        move(outer_.topLeft());
    }
}

void TForm::FrameChanged()
{
    if (isVisible() && windowState() == Qt::WindowNoState && size() == givenSize_) {
        ApplyOuterGeometry();
    }
}

}  // namespace ui
