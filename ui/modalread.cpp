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

#include "rtl/base/readprogress.h"
#include "ui/commandguard.h"
#include "ui/inputgate.h"
#include "ui/progressdialog.h"

namespace ui {

namespace {

// How often the bar follows the read.
constexpr int kProgressIntervalMs = 50;

// One modal read: the gate, the dialog once due, the reading thread.
class ModalRead final {
public:
    ModalRead(QWidget& window, const QString& label, const QString& fileName, rtl::ReadProgress& progress)
        : window_(window), label_(label), fileName_(fileName), progress_(progress),
          gate_(window, [this] { CloseRequested(); })
    {
        QObject::connect(&follow_, &QTimer::timeout, [this] { ShowBytes(); });
        due_.setSingleShot(true);
        QObject::connect(&due_, &QTimer::timeout, [this] { ShowDialog(); });
        due_.start(kProgressDelayMs);
    }

    ReadEnd Run(const std::function<void()>& read)
    {
        std::thread reader([this, &read] { Read(read); });
        loop_.exec();
        if (!finished_.load(std::memory_order_acquire)) {
            // Another hand ended the loop: the application is going down.
            end_ = ReadEnd::WindowClosed;
            progress_.RequestStop();
        }
        reader.join();
        if (end_ == ReadEnd::WindowClosed) {
            CloseWindowLater();
        }
        // A read the user stopped is not wanted, nor is its failure.
        if (failure_ && end_ == ReadEnd::Ran) {
            std::rethrow_exception(failure_);
        }
        return end_;
    }

private:
    // On the reading thread: nothing leaves it but through failure_.
    void Read(const std::function<void()>& read) noexcept
    {
        try {
            read();
        } catch (...) {
            failure_ = std::current_exception();
        }
        finished_.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
    }

    // Made only when the read has lasted, so a short one pays nothing for it.
    void ShowDialog()
    {
        if (progress_.StopRequested()) {
            return;
        }
        dialog_ = std::make_unique<TProgressDialog>(window_, label_, fileName_);
        QObject::connect(dialog_.get(), &QProgressDialog::canceled, [this] { Cancelled(); });
        gate_.Admit(*dialog_);
        dialog_->show();
        ShowBytes();
        follow_.start(kProgressIntervalMs);
    }

    void ShowBytes() { dialog_->ShowBytes(progress_.BytesRead(), progress_.FileSize()); }

    void Cancelled()
    {
        if (end_ == ReadEnd::Ran) {
            end_ = ReadEnd::Cancelled;
        }
        progress_.RequestStop();
    }

    void CloseRequested()
    {
        end_ = ReadEnd::WindowClosed;
        progress_.RequestStop();
        if (dialog_ != nullptr) {
            // Hidden for good: cancel() resets it without emitting canceled().
            dialog_->cancel();
        }
    }

    // The window's close box ends the program: once the read has stopped and
    // the command that ran it has returned, the close goes through.
    void CloseWindowLater()
    {
        QMetaObject::invokeMethod(
            &window_,
            [window = QPointer<QWidget>(&window_)] {
                if (window != nullptr) {
                    window->close();
                }
            },
            Qt::QueuedConnection);
    }

    QWidget& window_;
    const QString& label_;
    const QString& fileName_;
    rtl::ReadProgress& progress_;
    ReadEnd end_ = ReadEnd::Ran;
    const CommandHold hold_;
    InputGate gate_;
    // A child of the window, which outlives it: its close is refused meanwhile.
    std::unique_ptr<TProgressDialog> dialog_;
    QTimer due_;
    QTimer follow_;
    QEventLoop loop_;
    std::atomic<bool> finished_{false};
    std::exception_ptr failure_;
};

}  // namespace

ReadEnd RunModalRead(QWidget& window, const QString& label, const QString& fileName, rtl::ReadProgress& progress,
                     const std::function<void()>& read)
{
    ModalRead modal(window, label, fileName, progress);
    return modal.Run(read);
}

}  // namespace ui
