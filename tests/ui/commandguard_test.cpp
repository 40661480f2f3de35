/*
 * Checks how ui::RunCommand runs a callable: an exception that leaves it becomes the text of an
 * error box instead of reaching the caller, and while a ui::CommandHold is alive the callable is
 * not run at all. Each test makes an ErrorBoxCapture first, since a real box would block the test,
 * and reads the recorded texts afterwards.
 */
#include "ui/commandguard.h"

#include <functional>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QStringList>

#include "rtl/base/exception.h"
#include "ui/errorbox.h"

namespace {

struct GuardCase {
    const char* name;
    std::function<void()> fail;
    // The box's text in UTF-8, with the full stop that the thrown message lacks.
    const char* shown;
};

class RunCommandTest : public testing::TestWithParam<GuardCase> {};

TEST_P(RunCommandTest, ShowsWhatTheCommandThrewAndKeepsItsEarlierChanges)
{
    ui::ErrorBoxCapture capture;
    int steps = 0;
    ui::RunCommand([&] {
        ++steps;
        GetParam().fail();
        ++steps;
    });
    // The throw skips the second increment, and nothing rolls back the first.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(capture.Texts(), QStringList{QString::fromUtf8(GetParam().shown)});
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, RunCommandTest,
    testing::Values(
        GuardCase{"ConvertError", [] { throw rtl::EConvertError("'12a' is not a valid integer value"); },
                  "'12a' is not a valid integer value."},
        GuardCase{"StringListError", [] { throw rtl::EStringListError("Unable to insert a line"); },
                  "Unable to insert a line."},
        GuardCase{"InOutError", [] { throw rtl::EInOutError(101, "Disk full"); }, "Disk full."},
        GuardCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "Out of memory."},
        GuardCase{"StandardException", [] { throw std::runtime_error("broken pipe"); }, "broken pipe."},
        GuardCase{"UnicodeMessage", [] { throw rtl::Exception("'Ж' is not a valid integer value"); },
                  "'Ж' is not a valid integer value."}),
    [](const testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

TEST(RunCommandTest, ShowsNothingWhenTheCommandSucceeds)
{
    ui::ErrorBoxCapture capture;
    bool ran = false;
    ui::RunCommand([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(capture.Texts().isEmpty());
}

TEST(RunCommandTest, RunsNothingWhileAHoldIsAliveNestedOnesIncluded)
{
    ui::ErrorBoxCapture capture;
    int runs = 0;
    {
        const ui::CommandHold outer;
        {
            const ui::CommandHold inner;
            ui::RunCommand([&] { ++runs; });
        }
        // The inner hold has ended but the outer one still counts, so the end of one hold must not
        // release commands while another is alive.
        ui::RunCommand([&] { ++runs; });
        ui::RunCommand([] { throw rtl::EInOutError(101, "Disk full"); });
    }
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(capture.Texts().isEmpty()) << "a held command threw";
    ui::RunCommand([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

}  // namespace
