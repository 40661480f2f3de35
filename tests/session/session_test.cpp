// Sessions: the real program on a desktop of the test's own, under several
// window managers (fluxbox, whose first start on Debian leaves a message
// window about wallpapers that takes the focus, is left to the desktop
// tests), driven for many steps in a row with real keys and clicks
// and read after each through the accessibility bus, as a user and a screen
// reader meet it. A session is a random walk from a seed; one that fails
// prints its seed and its steps, and runs again the same from that seed:
//
//   VIRMETA_SESSION_SEED=<seed> VIRMETA_SESSION_STEPS=<steps>
//   ctest --test-dir build -R '<case>' --output-on-failure
//
// Each session needs a process of its own, as ctest gives it. `make soak`
// runs thousands of steps this way; VIRMETA_SESSION_VERBOSE=1
// prints each step as it starts, VIRMETA_SESSION_PROGRAM runs another build
// of the program.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "tests/desktop/windowmanager.h"
#include "tests/desktop/xsession.h"
#include "tests/session/accessible.h"
#include "tests/session/programmodel.h"
#include "tests/session/programview.h"
#include "tests/session/sessionstep.h"
#include "tests/session/sessionwalk.h"
#include "tests/session/xinput.h"

namespace {

using testing_session::ProgramModel;
using testing_session::ProgramView;
using testing_session::SessionWalk;
using testing_session::Step;
using testing_session::StepSource;

const QByteArray kTitle = QByteArrayLiteral("Вирмета");

struct SessionCase {
    const char* name;
    testing_x::WindowManager wm;
    unsigned long long seed;
    int steps;

    friend void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }
};

// A number from the environment, for replaying a session or soaking.
std::optional<unsigned long long> FromEnvironment(const char* name)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    return std::strtoull(text, nullptr, 10);
}

std::string Replay(const SessionCase& c, unsigned long long seed, const std::vector<std::string>& steps)
{
    std::string text = "session under " + std::string(c.wm.name) + ", seed " + std::to_string(seed) + "; to run it " +
                       "again: VIRMETA_SESSION_SEED=" + std::to_string(seed) +
                       " VIRMETA_SESSION_STEPS=" + std::to_string(steps.size()) + " ctest -R " + c.name + "\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        text += "  " + std::to_string(i + 1) + ". " + steps[i] + "\n";
    }
    return text;
}

// The program of this build, or another one's for a comparison.
QString Program()
{
    const QString other = qEnvironmentVariable("VIRMETA_SESSION_PROGRAM");
    return other.isEmpty() ? QStringLiteral(VIRMETA_EXECUTABLE) : other;
}

class SessionTest : public testing::TestWithParam<SessionCase> {};

TEST_P(SessionTest, EveryStepLeavesTheWindowAsTheModelHasIt)
{
    const SessionCase& c = GetParam();
    if (const auto missing = testing_x::MissingDesktop(c.wm, {QStringLiteral("setxkbmap")})) {
        GTEST_SKIP() << "SKIP: " << *missing;
    }
    const unsigned long long seed = FromEnvironment("VIRMETA_SESSION_SEED").value_or(c.seed);
    const int steps = static_cast<int>(FromEnvironment("VIRMETA_SESSION_STEPS").value_or(c.steps));
    const bool verbose = FromEnvironment("VIRMETA_SESSION_VERBOSE").value_or(0) != 0;

    testing_x::XSession desktop;
    ASSERT_TRUE(desktop.Start(c.wm)) << desktop.Error();
    // The keyboard of the program's users: Latin and Cyrillic.
    ASSERT_TRUE(desktop.Run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us,ru")}))
        << desktop.Error();
    // This process reads the program as a screen reader of that desktop.
    qputenv("DISPLAY", desktop.Display());
    qputenv("DBUS_SESSION_BUS_ADDRESS", desktop.BusAddress().toUtf8());
    const testing_a11y::ScreenReader reader;
    ASSERT_TRUE(reader.IsConnected()) << "no accessibility bus on the desktop, or a session before this one in "
                                      << "this process (run one session a process, as ctest does)";

    ProgramModel model(QDir(desktop.Home()).filePath(QStringLiteral("таблица.txt")).toStdString());
    QProcess& program = desktop.StartProgram(Program(), {});
    const auto window = desktop.WaitForWindow(program, kTitle);
    ASSERT_TRUE(window) << desktop.Error();
    const ProgramView view(program.processId());
    ASSERT_TRUE(view.IsAttached()) << "the program offers no window on the accessibility bus";
    const testing_x::XInput input(desktop.Display());
    ASSERT_TRUE(input.IsConnected());
    SessionWalk walk(desktop, program.processId(), *window, input, view, model, desktop.Home());
    ASSERT_TRUE(walk.WriteStartFiles());
    ASSERT_TRUE(walk.Check()) << "at the start";

    if (verbose) {
        std::cout << "desktop " << desktop.Display().toStdString() << ", home " << desktop.Home().toStdString()
                  << std::endl;
    }
    // What the screen showed when a step failed, for whoever reads the log.
    const auto screen = [&] {
        const QString path = QDir::temp().filePath(QStringLiteral("virmeta-session-%1-%2.png")
                                                        .arg(QString::fromLatin1(c.name))
                                                        .arg(seed));
        return desktop.X().Capture(desktop.X().Root()).save(path) ? "the screen: " + path.toStdString()
                                                                  : std::string("no picture of the screen");
    };
    StepSource source(seed);
    std::vector<std::string> done;
    for (int i = 0; i < steps; ++i) {
        const Step step = source.Next(walk.ExistingFiles(), model.focus);
        done.push_back(step.Describe());
        if (verbose) {
            std::cout << "  " << done.size() << ". " << done.back() << std::endl;
        }
        const testing::AssertionResult performed = walk.Perform(step);
        ASSERT_TRUE(performed) << Replay(c, seed, done) << screen();
        const testing::AssertionResult checked = walk.Check();
        ASSERT_TRUE(checked) << "after the step: " << Replay(c, seed, done) << screen();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionTest,
    testing::Values(SessionCase{"Openbox1", testing_x::Openbox(), 1, 40},
                    SessionCase{"Openbox2", testing_x::Openbox(), 2, 40},
                    SessionCase{"Xfwm4", testing_x::Xfwm4(), 3, 40},
                    SessionCase{"Mutter", testing_x::Mutter(), 4, 40},
                    SessionCase{"IceWM", testing_x::IceWM(), 5, 40},
                    SessionCase{"Metacity", testing_x::Metacity(), 6, 40},
                    SessionCase{"KWin", testing_x::KWin(), 7, 40},
                    SessionCase{"Marco", testing_x::Marco(), 9, 40},
                    // Found by the tier: a file dialog kept for the window's life
                    // left its list of matching names up after Enter, and from then
                    // on the window took no key and no click (step 53).
                    SessionCase{"OpenboxSeed12", testing_x::Openbox(), 12, 53},
                    // Found by the tier in its own hands: xfwm4 holds a click until
                    // it has raised and focused the window under it, while keys go
                    // straight on, so keys typed at once after a click came before
                    // it (step 4). Clicks are now waited for.
                    SessionCase{"Xfwm4Seed3006", testing_x::Xfwm4(), 3006, 5}),
    [](const testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

}  // namespace
