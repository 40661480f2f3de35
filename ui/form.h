#pragma once

// The base of the program's windows: a main window with the form behaviours
// Qt lacks. A default button answers Enter pressed in a control that is not a
// push button; push buttons answer Enter themselves; the window's position
// and outer size (frame, caption and menu bar included) are kept as designed;
// the background is the button-face colour.

#include <memory>

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>

class QKeyEvent;
class QPushButton;
class QShowEvent;

namespace ui {

class FrameExtentsWatcher;

class TForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // `button` answers Enter or Return, keypad ones included, pressed without
    // Shift, Ctrl or Alt while the focus is on a control that is not a push
    // button. Every push button of the form then answers Enter when it has
    // the focus.
    void SetDefaultButton(QPushButton* button);

    // Places the window at `outer`: left, top and size of the whole window,
    // frame, caption and menu bar included. Applied now, again when the
    // window is shown, and again whenever the window manager's frame changes
    // while the window keeps the size it was given (on X11 the frame is
    // known only some time after the window has been shown); a window the
    // user has resized, maximised or made full screen is left as it is.
    void SetOuterGeometry(const QRect& outer);

    // Paints the background in the palette's button-face colour.
    void UseButtonFaceBackground();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyOuterGeometry();
    void FrameChanged();

    QPointer<QPushButton> defaultButton_;
    QRect outer_;
    QSize givenSize_;
    std::unique_ptr<FrameExtentsWatcher> frameWatcher_;
};

}  // namespace ui
