/*
 * Filters the application's events from construction to destruction, so the object's lifetime is
 * the span of the refusal. eventFilter settles a close of the gate's window first, then lets
 * through whatever is not input or belongs to the admitted dialog, and swallows the rest. Both
 * windows are held weakly, so one destroyed meanwhile simply stops matching.
 */
#include "ui/inputgate.h"

#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

// Only the start of a press counts, so one click raises the admitted dialog once and not again on
// its release.
bool IsPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress ||
           type == QEvent::TouchBegin || type == QEvent::TabletPress;
}

}  // namespace

InputGate::InputGate(QWidget& window, std::function<void()> closeRequested)
    : window_(&window), closeRequested_(std::move(closeRequested))
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputGate::~InputGate()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void InputGate::Admit(QWidget& dialog)
{
    admitted_ = &dialog;
}

// A close can reach the widget or its native window, so both are matched.
bool InputGate::IsWindow(const QObject* watched) const
{
    return window_ != nullptr && (watched == window_ || watched == window_->windowHandle());
}

bool InputGate::Admitted(const QObject* watched) const
{
    if (admitted_ == nullptr) {
        return false;
    }
    // window() climbs to the top-level widget, so a button nested in the dialog is admitted, while
    // a popup, being a window of its own, is not.
    if (const auto* widget = qobject_cast<const QWidget*>(watched)) {
        return widget->window() == admitted_;
    }
    // Input arrives at the native window before Qt hands it to a widget; refused there, it would
    // never reach the dialog's controls.
    return watched == admitted_->windowHandle();
}

bool InputGate::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Close && IsWindow(watched)) {
        event->ignore();
        // Runs inside the event's delivery and is called unchecked, so it must hold a callable.
        closeRequested_();
        return true;
    }
    // Only windows and widgets take input; shortcuts and actions are reached
    // through the key events refused here.
    if (!IsInput(type) || (!watched->isWidgetType() && !watched->isWindowType()) || Admitted(watched)) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Claimed by the focus widget, so no shortcut fires for the key; the
        // key press itself is refused next.
        event->accept();
    }
    if (IsPress(type) && admitted_ != nullptr && admitted_->isVisible()) {
        admitted_->raise();
        admitted_->activateWindow();
    }
    return true;
}

}  // namespace ui
