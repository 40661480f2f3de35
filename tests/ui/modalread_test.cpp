/*
 * Runs reads through ui::RunModalRead and checks how they end: normally, with an exception,
 * cancelled from the progress dialog, or cut short as the application quits. The read works on a
 * second thread while the calling thread keeps an event loop going, so tests that must act during
 * the call queue their steps before it. Both sides meet in the fixture's rtl::ReadProgress, where
 * a stop is requested on one side and noticed on the other.
 */
#include "ui/modalread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "rtl/base/exception.h"
#include "rtl/base/readprogress.h"
#include "tests/ui/script.h"
#include "ui/commandguard.h"
#include "ui/errorbox.h"

namespace {

using namespace std::chrono_literals;

// Waits on the reading thread, bounded, until `done` holds.
bool WaitFor(const std::function<bool()>& done)
{
    // The limit of 20 seconds turns a hang into a false return; steady_clock keeps it independent
    // of changes to the system time.
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class ModalReadTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    ui::ReadEnd Run(const std::function<void()>& read)
    {
        return ui::RunModalRead(*window, QStringLiteral("Загрузка…"), QStringLiteral("/tmp/таблица.txt"), progress, read);
    }

    QProgressDialog* Dialog() const { return window->findChild<QProgressDialog*>(); }

    ui::ErrorBoxCapture errors;
    std::unique_ptr<QWidget> window;
    rtl::ReadProgress progress;
};

TEST_F(ModalReadTest, ReadsOnAnotherThreadWhileTheLoopRunsHereAndHoldsCommands)
{
    const std::thread::id here = std::this_thread::get_id();
    std::thread::id reading;
    // Atomic because the timer's lambda sets it on this thread while the reading thread polls it.
    std::atomic<bool> answered{false};
    bool commandRan = false;
    // Queued before Run and due at once, it can fire only from a loop that Run keeps going; the
    // read waits for that.
    QTimer::singleShot(0, window.get(), [&] {
        ui::RunCommand([&] { commandRan = true; });
        answered = true;
    });

    const ui::ReadEnd end = Run([&] {
        reading = std::this_thread::get_id();
        EXPECT_TRUE(WaitFor([&] { return answered.load(); })) << "the loop stood still during the read";
    });

    EXPECT_EQ(end, ui::ReadEnd::Ran);
    EXPECT_NE(reading, here);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(commandRan) << "a command ran during the read";
    ui::RunCommand([&] { commandRan = true; });
    EXPECT_TRUE(commandRan) << "commands stayed held";
    EXPECT_EQ(Dialog(), nullptr);
}

struct ThrowCase {
    const char* name;
    std::function<void()> fail;
    // Receives the whole run and checks the type thrown, since a catch clause needs it at compile
    // time and a table field cannot hold a type.
    std::function<void(const std::function<void()>&)> expectThrown;
};

class ModalReadThrowTest : public ModalReadTest, public testing::WithParamInterface<ThrowCase> {};

TEST_P(ModalReadThrowTest, ThrowsHereWhatTheReadThrewThere)
{
    GetParam().expectThrown([this] { Run(GetParam().fail); });
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, ModalReadThrowTest,
    testing::Values(ThrowCase{"InOutError", [] { throw rtl::EInOutError(106, "Invalid numeric input"); },
                              [](const std::function<void()>& run) {
                                  try {
                                      run();
                                      ADD_FAILURE() << "nothing thrown";
                                  } catch (const rtl::EInOutError& error) {
                                      EXPECT_EQ(error.ErrorCode, 106);
                                      EXPECT_EQ(error.Message(), "Invalid numeric input");
                                  }
                              }},
                    ThrowCase{"OutOfMemory", [] { throw std::bad_alloc(); },
                              [](const std::function<void()>& run) { EXPECT_THROW(run(), std::bad_alloc); }}),
    [](const testing::TestParamInfo<ThrowCase>& info) { return info.param.name; });

TEST_F(ModalReadTest, ACancelledReadIsNotWantedNorItsFailure)
{
    testing_steps::Script script([this] { progress.RequestStop(); });
    script.Then("the progress dialog", [this] { return Dialog() != nullptr && Dialog()->isVisible(); },
                [this] { QTest::mouseClick(Dialog()->findChild<QPushButton*>(), Qt::LeftButton); });

    const ui::ReadEnd end = Run([this] {
        // The read goes on until the stop flag is set by the click on Cancel, then fails; Run must
        // answer Cancelled rather than rethrow the EInOutError.
        EXPECT_TRUE(WaitFor([this] { return progress.StopRequested(); }));
        throw rtl::EInOutError(5, "File access denied");
    });

    EXPECT_EQ(script.Missed(), "");
    EXPECT_EQ(end, ui::ReadEnd::Cancelled);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ModalReadTest, ApplicationGoingDownStopsTheReadAndWaitsForIt)
{
    // If quitting did not stop the read, this would request the stop after 20 seconds, so the test
    // ends instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] { progress.RequestStop(); });
    watchdog.start(20000);
    std::atomic<bool> reading{false};
    std::atomic<bool> returned{false};
    ui::ReadEnd end = ui::ReadEnd::Ran;
    // The outer timer fires in exec() and calls Run; the inner one, queued just before that call,
    // fires in Run's loop. It waits until the read has begun, so that exit(0) lands in the middle
    // of it.
    QTimer::singleShot(0, window.get(), [&] {
        // Runs in the loop of the read.
        QTimer::singleShot(0, window.get(), [&] {
            ASSERT_TRUE(QTest::qWaitFor([&] { return reading.load(); }));
            QCoreApplication::exit(0);
        });
        end = Run([&] {
            reading = true;
            WaitFor([this] { return progress.StopRequested(); });
            returned = true;
        });
    });

    EXPECT_EQ(QApplication::exec(), 0);

    // Set as the read's last step, so true here means that Run waited for the reading thread.
    EXPECT_TRUE(returned) << "the read outlived the call that ran it";
    EXPECT_TRUE(progress.StopRequested());
    EXPECT_EQ(end, ui::ReadEnd::WindowClosed);
}

}  // namespace
