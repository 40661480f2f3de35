#include "ui/modalread.h"

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "rtl/readprogress.h"
#include "ui/commandguard.h"
#include "ui/inputgate.h"
#include "ui/progressdialog.h"

namespace ui {

namespace {

// A read that lasts this long shows its progress dialog.
constexpr int kProgressDelayMs = 500;
// How often the bar follows the read.
constexpr int kProgressIntervalMs = 50;

// The window's close box ends the program: once the read has stopped and
// the command that ran it has returned, the close goes through.
void CloseLater(QWidget& window)
{
    QMetaObject::invokeMethod(
        &window,
        [guarded = QPointer<QWidget>(&window)] {
            if (guarded != nullptr) {
                guarded->close();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace

ReadEnd RunModalRead(QWidget& window, const QString& label, rtl::ReadProgress& progress,
                     const std::function<void()>& read)
{
    const CommandHold hold;
    ReadEnd end = ReadEnd::Ran;

    // Made only when the read has lasted: a short read pays nothing for it.
    // The window, its parent, outlives it: its close is refused meanwhile.
    std::unique_ptr<TProgressDialog> dialog;
    InputGate gate(window, [&end, &progress, &dialog] {
        end = ReadEnd::WindowClosed;
        progress.RequestStop();
        if (dialog != nullptr) {
            dialog->Withdraw();
        }
    });
    QTimer follow;
    QObject::connect(&follow, &QTimer::timeout, [&dialog, &progress] {
        dialog->ShowBytes(progress.BytesRead(), progress.FileSize());
    });
    QTimer due;
    due.setSingleShot(true);
    QObject::connect(&due, &QTimer::timeout, [&] {
        if (progress.StopRequested()) {
            return;
        }
        dialog = std::make_unique<TProgressDialog>(window, label);
        QObject::connect(dialog.get(), &QProgressDialog::canceled, [&end, &progress] {
            if (end == ReadEnd::Ran) {
                end = ReadEnd::Cancelled;
            }
            progress.RequestStop();
        });
        gate.Admit(*dialog);
        dialog->show();
        dialog->ShowBytes(progress.BytesRead(), progress.FileSize());
        follow.start(kProgressIntervalMs);
    });
    due.start(kProgressDelayMs);

    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    std::thread reader([&] {
        try {
            read();
        } catch (...) {
            failure = std::current_exception();
        }
        finished.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    if (!finished.load(std::memory_order_acquire)) {
        // Another hand ended the loop: the application is going down.
        end = ReadEnd::WindowClosed;
        progress.RequestStop();
    }
    reader.join();

    if (end == ReadEnd::WindowClosed) {
        CloseLater(window);
    }
    // A read the user stopped is not wanted, nor is its failure.
    if (failure && end == ReadEnd::Ran) {
        std::rethrow_exception(failure);
    }
    return end;
}

}  // namespace ui
