#pragma once

// The application's error box: the one place where the program's failures
// reach the user. Tests can capture the box instead of showing it, so that no
// test waits on a modal window.

#include <QString>
#include <QStringList>

namespace ui {

// The text the box shows for `message`: the message itself, with a full stop
// added when it is not empty and its last character's code is greater than
// that of "." (characters outside ASCII count as greater).
QString ErrorBoxText(const QString& message);

// Shows the error box for `message`: the text above as plain text, the
// application's title as caption, the stop icon and one OK button, modal to
// the whole application. Returns when the user has closed it, or at once when
// an ErrorBoxCapture is active.
void ShowErrorBox(const QString& message);

// While alive, ShowErrorBox records the texts it would show instead of
// showing them. Captures nest; the innermost one records.
class ErrorBoxCapture final {
public:
    ErrorBoxCapture();
    ~ErrorBoxCapture();

    ErrorBoxCapture(const ErrorBoxCapture&) = delete;
    ErrorBoxCapture& operator=(const ErrorBoxCapture&) = delete;

    // Box texts in the order shown (full stop included).
    const QStringList& Texts() const noexcept { return texts_; }
    // Captions in the same order.
    const QStringList& Captions() const noexcept { return captions_; }

private:
    friend void ShowErrorBox(const QString& message);

    ErrorBoxCapture* outer_;
    QStringList texts_;
    QStringList captions_;
};

}  // namespace ui
