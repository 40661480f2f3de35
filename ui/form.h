#pragma once

// The base of the program's windows: a main window with the form behaviours
// Qt lacks. A default button answers Enter pressed in a control that is not a
// push button; push buttons answer Enter themselves; the window is placed
// with its outer size (frame, caption and menu bar included) as designed; the
// background is the button-face colour.

#include <memory>
#include <optional>

#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include "ui/windowplacement.h"

class QEvent;
class QKeyEvent;
class QMoveEvent;
class QPushButton;
class QResizeEvent;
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
    // window is shown, and again as the window manager reports its frame (on
    // X11 the frame is known only once the window manager has framed the
    // window), until anything other than the program places or sizes the
    // window (see ui/windowplacement.h): a window the user has moved,
    // resized, maximised or made full screen is left where the user put it.
    void SetOuterGeometry(const QRect& outer);

    // Whether the program still places the window.
    bool IsPlacing() const;

    // Paints the background in the palette's button-face colour.
    void UseButtonFaceBackground();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyOuterGeometry();
    void Report(WindowPlacement::Report report);
    void FollowReports();
    void StopPlacing();

    QPointer<QPushButton> defaultButton_;
    std::optional<WindowPlacement> placement_;
    std::unique_ptr<FrameExtentsWatcher> frameWatcher_;
    // Reports are taken in once the event loop has delivered every event of
    // one change (a move and a resize come apart).
    bool geometryReported_ = false;
    bool frameReported_ = false;
};

}  // namespace ui
