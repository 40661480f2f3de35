#include "ui/form.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMargins>
#include <QMetaObject>
#include <QMoveEvent>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWindow>

#include "ui/frameextentswatcher.h"

namespace ui {

TForm::TForm(QWidget* parent) : QMainWindow(parent) {}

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
    placement_.emplace(outer);
    frameWatcher_ = std::make_unique<FrameExtentsWatcher>(*this, [this] { Report(WindowPlacement::Report::Frame); });
    ApplyOuterGeometry();
}

bool TForm::IsPlacing() const
{
    return placement_ && placement_->IsActive();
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

void TForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && windowState() != Qt::WindowNoState) {
        StopPlacing();
    }
}

void TForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (event->spontaneous()) {
        Report(WindowPlacement::Report::Geometry);
    }
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (event->spontaneous()) {
        Report(WindowPlacement::Report::Geometry);
    }
}

void TForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    ApplyOuterGeometry();
}

// Before the window is framed its frame is usually unknown (none): the frame
// position then puts the frame's corner at the outer corner, and only the
// size is left to be set once the frame is known.
void TForm::ApplyOuterGeometry()
{
    if (!IsPlacing()) {
        return;
    }
    QWindow* window = windowHandle();
    const QRect client = placement_->ClientRect(window != nullptr ? window->frameMargins() : QMargins());
    resize(client.size());
    if (window != nullptr) {
        window->setFramePosition(placement_->Outer().topLeft());
    } else {
        move(placement_->Outer().topLeft());
    }
}

void TForm::Report(WindowPlacement::Report report)
{
    if (!IsPlacing()) {
        return;
    }
    const bool queued = geometryReported_ || frameReported_;
    (report == WindowPlacement::Report::Geometry ? geometryReported_ : frameReported_) = true;
    if (!queued) {
        QMetaObject::invokeMethod(this, &TForm::FollowReports, Qt::QueuedConnection);
    }
}

void TForm::FollowReports()
{
    const auto report = geometryReported_ ? WindowPlacement::Report::Geometry : WindowPlacement::Report::Frame;
    geometryReported_ = false;
    frameReported_ = false;
    QWindow* window = windowHandle();
    if (!IsPlacing() || window == nullptr || !isVisible()) {
        return;
    }
    if (const auto wanted = placement_->Update(report, geometry(), window->frameMargins())) {
        setGeometry(*wanted);
    }
    if (!placement_->IsActive()) {
        StopPlacing();
    }
}

void TForm::StopPlacing()
{
    if (placement_) {
        placement_->Stop();
    }
    frameWatcher_.reset();
}

}  // namespace ui
