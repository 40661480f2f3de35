#pragma once

// A read that keeps the window alive: the reading runs on a thread of its
// own while the message loop goes on here, so the window paints and answers
// screen readers. Meanwhile the read is modal: the windows take no input
// (ui/inputgate.h) and no other command runs (ui/commandguard.h). A read
// that lasts shows a progress dialog (ui/progressdialog.h) whose Cancel,
// Escape or close box ask the read to stop; so does the window's close box,
// which then closes the window once the read has stopped.
//
// Nothing is thrown across the thread: what the read throws is caught there
// and thrown again here, on the thread of the window, once it has ended.

#include <functional>

class QString;
class QWidget;

namespace rtl {
class ReadProgress;
}

namespace ui {

// A read that lasts this long shows its progress dialog.
inline constexpr int kProgressDelayMs = 500;

enum class ReadEnd {
    Ran,            // the read ran to its own end; nobody asked it to stop
    Cancelled,      // Cancel, Escape or the dialog's close box
    WindowClosed,   // the window's close box; the window closes next
};

// Runs `read` on another thread and returns once it has returned. `read`
// shares `progress` with this side: it tells the bytes read and the size of
// the file `fileName`, which the dialog over `window` shows under `label`,
// and its stop,
// which the dialog's Cancel asks for. Once a stop has been asked for, the
// answer is Cancelled or WindowClosed however the read ended: the user no
// longer wants what it read, nor its failure. Otherwise what `read` throws
// is thrown here.
ReadEnd RunModalRead(QWidget& window, const QString& label, const QString& fileName, rtl::ReadProgress& progress,
                     const std::function<void()>& read);

}  // namespace ui
