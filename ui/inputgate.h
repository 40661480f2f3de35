#pragma once

// The modality of a command that keeps the message loop going while it works
// (a load read on another thread): the windows go on painting and answering
// screen readers, but take no keyboard, mouse, wheel, touch, tablet, context
// menu or drop input, except the one window let in (the progress dialog).
//
// Qt's own modality is not used for this: a window blocked by a modal dialog
// never hears of its close box, and here the close box must still end the
// program. The gate refuses the close of its window instead and reports it.

#include <functional>

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

namespace ui {

class InputGate final : public QObject {
    Q_OBJECT

public:
    // Refuses input to every window of the application from now on. A close
    // request for `window` (its close box, the system menu, close()) is
    // refused too, and `closeRequested` runs for it.
    InputGate(QWidget& window, std::function<void()> closeRequested);
    ~InputGate() override;

    // Input to `dialog` and its children goes through. A press refused
    // elsewhere while it is shown raises and activates it, as Qt does for a
    // modal dialog.
    void Admit(QWidget& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Admitted(const QObject* watched) const;
    bool IsWindow(const QObject* watched) const;

    QPointer<QWidget> window_;
    QPointer<QWidget> admitted_;
    std::function<void()> closeRequested_;
};

}  // namespace ui
