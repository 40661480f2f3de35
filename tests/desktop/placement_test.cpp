// Where the program's window opens under each window manager, and that
// nothing the program does puts it back once the user has moved it: the real
// program on a desktop of the test's own, driven by real input (XTEST,
// through xdotool), its frame read from outside as the window manager
// declares it.

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tests/desktop/designedwindow.h"
#include "tests/desktop/xsession.h"

namespace {

using namespace testing_x::designed;
using testing_x::PollUntil;
using testing_x::WindowManager;
using testing_x::XConnection;
using testing_x::XSession;

// A window manager may still rework a frame shortly after it has drawn it
// (fluxbox did, 20 to 30 ms later): a rectangle counts once it has held
// this long.
constexpr int kHoldMs = 500;

// Checks `holds` for `ms`; fails, with `describe`, as soon as it does not.
testing::AssertionResult HoldsFor(int ms, const std::function<bool()>& holds,
                                  const std::function<std::string()>& describe)
{
    QElapsedTimer timer;
    timer.start();
    do {
        if (!holds()) {
            return testing::AssertionFailure() << describe() << " after " << timer.elapsed() << " ms";
        }
        QTest::qWait(10);
    } while (timer.elapsed() < ms);
    return testing::AssertionSuccess();
}

// Whether the window's outer rectangle comes out as designed and stays so.
testing::AssertionResult PlacedAsDesigned(const XConnection& x, xcb_window_t window)
{
    const auto outer = [&x, window] { return x.DeclaredFrameRect(window); };
    if (!PollUntil([&] { return outer() == kOuter; })) {
        return testing::AssertionFailure() << "the outer rectangle is " << Describe(outer()) << ", designed "
                                           << Describe(kOuter);
    }
    return HoldsFor(
        kHoldMs, [&] { return outer() == kOuter; },
        [&] { return "the outer rectangle went from " + Describe(kOuter) + " to " + Describe(outer()); });
}

// Skips the case when `wm` or one of `more` is not installed, else starts
// the desktop.
#define START_DESKTOP(session, wm, more)                                 \
    if (const auto missing = testing_x::MissingDesktop(wm, more)) {       \
        GTEST_SKIP() << "SKIP: " << *missing;                             \
    }                                                                     \
    XSession session;                                                     \
    ASSERT_TRUE(session.Start(wm)) << session.Error()

// The resolution a desktop's settings give (Xft.dpi), none at all included,
// and the one the window is made for then.
struct Resolution {
    const char* name;
    const char* resources;
    int ppi;
};

const std::vector<Resolution> kResolutions = {
    {"NoSetting", "", 96}, {"Ppi96", "Xft.dpi: 96\n", 96}, {"Ppi120", "Xft.dpi: 120\n", 120},
    {"Ppi144", "Xft.dpi: 144\n", 144}};

// The program started on `session` with `resources`, and its window once
// the window manager has framed it.
testing::AssertionResult StartProgram(XSession& session, const char* resources, QProcess*& program,
                                      xcb_window_t& window)
{
    if (*resources != '\0' && !session.SetResources(resources)) {
        return testing::AssertionFailure() << session.Error();
    }
    program = &session.StartProgram(Program(), {});
    const auto found = session.WaitForWindow(*program, kTitle);
    if (!found) {
        return testing::AssertionFailure() << session.Error()
                                           << "; stderr: " << program->readAllStandardError().toStdString();
    }
    window = *found;
    return testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// The designed rectangle under every window manager and resolution.

struct DesktopCase {
    WindowManager wm;
    Resolution resolution;

    friend void PrintTo(const DesktopCase& c, std::ostream* os) { *os << c.wm.name << "_" << c.resolution.name; }
};

std::vector<DesktopCase> EveryDesktop()
{
    std::vector<DesktopCase> cases;
    for (const WindowManager& wm : testing_x::AllWindowManagers()) {
        for (const Resolution& resolution : kResolutions) {
            cases.push_back({wm, resolution});
        }
    }
    return cases;
}

class WindowManagerPlacementTest : public testing::TestWithParam<DesktopCase> {};

TEST_P(WindowManagerPlacementTest, OuterRectangleIsAsDesigned)
{
    START_DESKTOP(session, GetParam().wm, {});
    QProcess* program = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    ASSERT_TRUE(StartProgram(session, GetParam().resolution.resources, program, window));
    const XConnection& x = session.X();
    EXPECT_TRUE(PlacedAsDesigned(x, window));
    // The controls inside follow the resolution, whoever frames the window.
    const int ppi = GetParam().resolution.ppi;
    PollUntil([&] { return ListBox1AsDesigned(x.Capture(window), ppi); });
    EXPECT_TRUE(ListBox1AsDesigned(x.Capture(window), ppi));
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowManagerPlacementTest, testing::ValuesIn(EveryDesktop()),
                         [](const testing::TestParamInfo<DesktopCase>& info) {
                             return std::string(info.param.wm.name) + "_" + info.param.resolution.name;
                         });

// ---------------------------------------------------------------------------
// A user's move is never undone.

// The user's hands: keys and clicks through xdotool.
class User final {
public:
    User(XSession& session, xcb_window_t window) : session_(session), window_(window) {}

    bool Click(const QPoint& at)
    {
        return Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
    }

    bool DoubleClick(const QPoint& at)
    {
        return Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                        QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                        QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    }

    bool Keys(const QStringList& keys) { return Xdotool(QStringList{QStringLiteral("key")} + keys); }
    bool Type(const QString& text) { return Xdotool({QStringLiteral("type"), text}); }

    // A point on the title bar: a third of the way along, half way down.
    QPoint TitleBar() const
    {
        const XConnection& x = session_.X();
        const QRect client = x.ClientRect(window_);
        const int top = x.FrameExtents(window_).value_or(QMargins()).top();
        return QPoint(client.left() + client.width() / 3, client.top() - top / 2);
    }

    // Drags the title bar by `by`, in steps, as a hand does.
    testing::AssertionResult DragTitleBar(const QPoint& by)
    {
        const XConnection& x = session_.X();
        const QPoint from = TitleBar();
        if (!Xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                      QStringLiteral("mousedown"), QStringLiteral("1")})) {
            return testing::AssertionFailure() << session_.Error();
        }
        if (!PollUntil([&x] { return x.PointerGrabbed(); })) {
            return testing::AssertionFailure() << "the window manager took no hold of the pointer on its title bar";
        }
        for (const int step : {1, 4, 8}) {
            const QPoint at = from + by * step / 8;
            if (!Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())})) {
                return testing::AssertionFailure() << session_.Error();
            }
        }
        if (!Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")})) {
            return testing::AssertionFailure() << session_.Error();
        }
        if (!PollUntil([&x] { return !x.PointerGrabbed(); })) {
            return testing::AssertionFailure() << "the window manager kept hold of the pointer";
        }
        return testing::AssertionSuccess();
    }

    // Moves the window by the window manager's keyboard move (Alt+F7, then
    // the arrow keys, then Enter) by at least `by` to the right and down.
    testing::AssertionResult MoveByKeyboard(const QPoint& by)
    {
        const XConnection& x = session_.X();
        if (!Keys({QStringLiteral("alt+F7")})) {
            return testing::AssertionFailure() << session_.Error();
        }
        if (!PollUntil([&x] { return x.KeyboardGrabbed(); })) {
            return testing::AssertionFailure() << "Alt+F7 started no keyboard move";
        }
        const QPoint start = x.DeclaredFrameRect(window_).topLeft();
        const auto moved = [&] { return x.DeclaredFrameRect(window_).topLeft() - start; };
        if (!Follow(QStringLiteral("Right"), [&] { return moved().x() >= by.x(); }) ||
            !Follow(QStringLiteral("Down"), [&] { return moved().y() >= by.y(); })) {
            return testing::AssertionFailure() << "the window did not follow the arrow keys: it moved by "
                                               << moved().x() << "," << moved().y();
        }
        if (!Keys({QStringLiteral("Return")}) || !PollUntil([&x] { return !x.KeyboardGrabbed(); })) {
            return testing::AssertionFailure() << "Enter did not end the keyboard move";
        }
        return testing::AssertionSuccess();
    }

private:
    bool Xdotool(const QStringList& arguments) { return session_.Run(QStringLiteral("xdotool"), arguments); }

    // Presses `key` until `far` holds, each time until the frame has
    // followed it (some window managers move by a pixel a key). On a busy
    // machine mutter may still be setting up its move when the first key
    // comes, and drops it: a key the frame does not follow within a few
    // seconds is pressed again, a few times at most.
    bool Follow(const QString& key, const std::function<bool()>& far)
    {
        const XConnection& x = session_.X();
        for (int presses = 0, unanswered = 0; !far(); ++presses) {
            const QPoint before = x.DeclaredFrameRect(window_).topLeft();
            if (presses == kMaxPresses || !Keys({key})) {
                return false;
            }
            if (PollUntil([&] { return x.DeclaredFrameRect(window_).topLeft() != before; }, kKeyAnswerMs)) {
                unanswered = 0;
            } else if (++unanswered == kMaxUnanswered) {
                return false;
            }
        }
        return true;
    }

    static constexpr int kMaxPresses = 100;
    static constexpr int kKeyAnswerMs = 4000;
    static constexpr int kMaxUnanswered = 5;

    XSession& session_;
    xcb_window_t window_;
};

enum class Move { TitleBar, Keyboard };

enum class Trigger {
    Decorations,  // switched off and on again
    Unmaximise,   // maximised by a double click on the title bar, then restored
    ThemeChange,  // the window manager's theme changed while it runs
};

struct MoveCase {
    WindowManager wm;
    Move move;
    Trigger trigger;
    // mutter 43 draws any window whose decorations went off and on again
    // shifted and scaled by its invisible borders (a plain X window too):
    // the screen does not show it where it is.
    bool drawnWhereItIs = true;

    std::string Name() const
    {
        static const char* const kMoves[] = {"TitleBar", "Keyboard"};
        static const char* const kTriggers[] = {"Decorations", "Unmaximise", "ThemeChange"};
        return std::string(wm.name) + "_" + kMoves[static_cast<int>(move)] + "_" +
               kTriggers[static_cast<int>(trigger)];
    }

    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.Name(); }
};

constexpr int kPpi = 120;
// Both moves take the window further than a frame change shifts it, so that
// a window put back cannot pass for one the window manager shifted.
const QPoint kUserMove(150, 100);
const QPoint kKeyboardMove(100, 100);

// How far the window manager may shift a window when its frame changes.
constexpr int kFrameShift = 60;

// A theme other than the default one for openbox's running session, as its
// configuration tool sets it: rc.xml, then a reconfigure.
bool ChangeOpenboxTheme(XSession& session)
{
    const QDir home(session.WindowManagerHome());
    QFile defaults(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    QFile rc(home.filePath(QStringLiteral(".config/openbox/rc.xml")));
    const bool written = defaults.open(QIODevice::ReadOnly) && home.mkpath(QStringLiteral(".config/openbox")) &&
                         rc.open(QIODevice::WriteOnly) &&
                         rc.write(defaults.readAll().replace("<name>Clearlooks</name>", "<name>Onyx</name>")) > 0;
    rc.close();
    return written && session.RunForWindowManager(QStringLiteral("openbox"), {QStringLiteral("--reconfigure")});
}

// The same for icewm, as its theme menu does: the theme file, then a restart.
bool ChangeIceWMTheme(XSession& session)
{
    const QDir home(session.WindowManagerHome());
    QFile theme(home.filePath(QStringLiteral(".icewm/theme")));
    const bool written = home.mkpath(QStringLiteral(".icewm")) && theme.open(QIODevice::WriteOnly) &&
                         theme.write("Theme=\"icedesert/default.theme\"\n") > 0;
    theme.close();
    return written && session.RunForWindowManager(QStringLiteral("icewm"), {QStringLiteral("--restart")});
}

// Changes the frame of `window` in the way the case's trigger names, and
// waits until the window manager has done it.
testing::AssertionResult ChangeFrame(XSession& session, User& user, xcb_window_t window, const MoveCase& c)
{
    const XConnection& x = session.X();
    switch (c.trigger) {
    case Trigger::Decorations: {
        const QRect decorated = x.FrameRect(window);
        x.SetDecorations(window, false);
        if (!PollUntil([&] { return x.FrameRect(window).size() != decorated.size(); })) {
            return testing::AssertionFailure() << "the decorations did not go";
        }
        x.SetDecorations(window, true);
        if (!PollUntil([&] { return x.FrameRect(window).size() == decorated.size(); })) {
            return testing::AssertionFailure() << "the decorations did not come back";
        }
        return testing::AssertionSuccess();
    }
    case Trigger::Unmaximise: {
        const auto maximised = [&] { return x.HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT"); };
        if (!user.DoubleClick(user.TitleBar()) || !PollUntil(maximised)) {
            return testing::AssertionFailure() << "a double click on the title bar did not maximise the window";
        }
        if (!user.DoubleClick(user.TitleBar()) || !PollUntil([&] { return !maximised(); })) {
            return testing::AssertionFailure() << "a double click on the title bar did not restore the window";
        }
        return testing::AssertionSuccess();
    }
    case Trigger::ThemeChange: {
        const auto extents = x.FrameExtents(window);
        const bool reconfigured =
            c.wm.program == QLatin1String("openbox") ? ChangeOpenboxTheme(session) : ChangeIceWMTheme(session);
        if (!reconfigured) {
            return testing::AssertionFailure() << "the theme could not be changed: " << session.Error();
        }
        if (!PollUntil([&] { return x.FrameExtents(window) && x.FrameExtents(window) != extents; })) {
            return testing::AssertionFailure() << "the new theme did not change the frame";
        }
        return testing::AssertionSuccess();
    }
    }
    return testing::AssertionFailure() << "no such trigger";
}

class UserMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(UserMoveTest, NothingPutsTheWindowBack)
{
    const MoveCase& c = GetParam();
    START_DESKTOP(session, c.wm, {QStringLiteral("xdotool")});
    QProcess* program = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    ASSERT_TRUE(StartProgram(session, "Xft.dpi: 120\n", program, window));
    const XConnection& x = session.X();
    ASSERT_TRUE(PlacedAsDesigned(x, window));
    User user(session, window);

    // A row typed in, for the click at the end to clear: a click into X
    // first, which also makes the window active where it did not start so.
    ASSERT_TRUE(user.Click(x.ClientRect(window).topLeft() + OnScreen(kEdit1, kPpi).center())) << session.Error();
    ASSERT_TRUE(PollUntil([&] {
        const auto active = x.Numbers(x.Root(), "_NET_ACTIVE_WINDOW");
        return !active.empty() && active.front() == window;
    })) << "the click did not make the window active";
    ASSERT_TRUE(user.Type(QStringLiteral("5")) && user.Keys({QStringLiteral("Tab")}) &&
                user.Type(QStringLiteral("6")) &&
                user.Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")}) &&
                user.Type(QStringLiteral("7")) && user.Keys({QStringLiteral("Return")}))
        << session.Error();
    ASSERT_TRUE(PollUntil([&] { return HasText(FirstRow(x.Capture(window), kPpi)); })) << "no row was added";

    ASSERT_TRUE(c.move == Move::TitleBar ? user.DragTitleBar(kUserMove) : user.MoveByKeyboard(kKeyboardMove));
    ASSERT_TRUE(PollUntil([&] {
        const QPoint moved = x.DeclaredFrameRect(window).topLeft() - kOuter.topLeft();
        return moved.x() >= kFrameShift && moved.y() >= kFrameShift;
    })) << "the window is at " << Describe(x.DeclaredFrameRect(window)) << " after the move";
    const QRect moved = x.ClientRect(window);

    ASSERT_TRUE(ChangeFrame(session, user, window, c));
    const auto whereTheUserLeftIt = [&] {
        const QRect now = x.ClientRect(window);
        const QPoint shift = now.topLeft() - moved.topLeft();
        return now.size() == moved.size() && std::abs(shift.x()) <= kFrameShift && std::abs(shift.y()) <= kFrameShift;
    };
    EXPECT_TRUE(HoldsFor(kHoldMs * 2, whereTheUserLeftIt, [&] {
        return "the window went from " + Describe(moved) + " to " + Describe(x.ClientRect(window)) +
               " (outer " + Describe(x.DeclaredFrameRect(window)) + ")";
    }));

    // The screen shows the window where it is, and a click on a control
    // there reaches that control: "Очистить" empties the list.
    const QRect client = x.ClientRect(window);
    if (c.drawnWhereItIs) {
        EXPECT_TRUE(ListBox1AsDesigned(x.CaptureScreen(client), kPpi)) << "the screen at " << Describe(client);
    }
    ASSERT_TRUE(user.Click(client.topLeft() + OnScreen(kButton4, kPpi).center())) << session.Error();
    EXPECT_TRUE(PollUntil([&] { return !HasText(FirstRow(x.Capture(window), kPpi)); }))
        << "the click on \"Очистить\" did not reach it";
}

// Each frame change that put a moved window back, under the window managers
// where it did; a keyboard move where the window manager has one by
// default.
std::vector<MoveCase> MovesAndFrameChanges()
{
    using testing_x::IceWM;
    using testing_x::Marco;
    using testing_x::Metacity;
    using testing_x::Mutter;
    using testing_x::Openbox;
    using testing_x::Xfwm4;
    std::vector<MoveCase> cases;
    for (const WindowManager& wm : {Xfwm4(), Metacity(), Mutter(), Marco()}) {
        const bool drawnWhereItIs = wm.program != Mutter().program;
        cases.push_back({wm, Move::TitleBar, Trigger::Decorations, drawnWhereItIs});
        cases.push_back({wm, Move::Keyboard, Trigger::Decorations, drawnWhereItIs});
    }
    for (const WindowManager& wm : {Openbox(), Mutter()}) {
        cases.push_back({wm, Move::TitleBar, Trigger::Unmaximise});
    }
    cases.push_back({Mutter(), Move::Keyboard, Trigger::Unmaximise});
    cases.push_back({Openbox(), Move::TitleBar, Trigger::ThemeChange});
    cases.push_back({IceWM(), Move::TitleBar, Trigger::ThemeChange});
    cases.push_back({IceWM(), Move::Keyboard, Trigger::ThemeChange});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Desktops, UserMoveTest, testing::ValuesIn(MovesAndFrameChanges()),
                         [](const testing::TestParamInfo<MoveCase>& info) { return info.param.Name(); });

// ---------------------------------------------------------------------------
// fluxbox frames a window in two steps; a resize that reached it in between
// was undone in some starts (client 721 x 484, outer 723 x 508), more often
// on a busy machine: the starts go to a few desktops at once.

constexpr int kFluxboxDesktops = 8;
constexpr int kFluxboxRounds = 3;

TEST(FluxboxStartTest, EveryStartIsAsDesigned)
{
    if (const auto missing = testing_x::MissingDesktop(testing_x::Fluxbox())) {
        GTEST_SKIP() << "SKIP: " << *missing;
    }
    std::vector<std::unique_ptr<XSession>> sessions;
    for (int desktop = 0; desktop < kFluxboxDesktops; ++desktop) {
        sessions.push_back(std::make_unique<XSession>());
        ASSERT_TRUE(sessions.back()->Start(testing_x::Fluxbox())) << sessions.back()->Error();
        ASSERT_TRUE(sessions.back()->SetResources("Xft.dpi: 120\n")) << sessions.back()->Error();
    }
    int asDesigned = 0;
    for (int round = 1; round <= kFluxboxRounds; ++round) {
        std::vector<QProcess*> programs;
        for (const auto& session : sessions) {
            programs.push_back(&session->StartProgram(Program(), {}));
        }
        for (std::size_t at = 0; at < sessions.size(); ++at) {
            XSession& session = *sessions[at];
            const auto window = session.WaitForWindow(*programs[at], kTitle);
            ASSERT_TRUE(window) << session.Error() << " (round " << round << ")";
            const testing::AssertionResult placed = PlacedAsDesigned(session.X(), *window);
            EXPECT_TRUE(placed) << "round " << round << ", desktop " << at + 1;
            asDesigned += placed ? 1 : 0;
            session.X().Close(*window);
        }
        for (std::size_t at = 0; at < sessions.size(); ++at) {
            ASSERT_TRUE(sessions[at]->WaitForEnd(*programs[at])) << sessions[at]->Error();
        }
    }
    EXPECT_EQ(asDesigned, kFluxboxDesktops * kFluxboxRounds);
}

// ---------------------------------------------------------------------------
// Without an X server the program says so in one line and ends with status 1
// (Qt itself would abort).

struct NoServerCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;

    friend void PrintTo(const NoServerCase& c, std::ostream* os) { *os << c.name; }
};

class NoXServerTest : public testing::TestWithParam<NoServerCase> {};

TEST_P(NoXServerTest, SaysSoInOneLineAndEndsWithStatus1)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    for (const auto& [name, value] : GetParam().environment) {
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(Program(), {});
    ASSERT_TRUE(program.waitForFinished(testing_x::kTimeoutMs)) << "the program did not end";

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QByteArray said = program.readAllStandardError();
    EXPECT_EQ(said.count('\n'), 1) << said.toStdString();
    EXPECT_TRUE(said.startsWith("virmeta: needs X11 or XWayland, but ")) << said.toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << "the program left something in its home folder";
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, NoXServerTest,
    testing::Values(NoServerCase{"WaylandWithoutXWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}},
                    NoServerCase{"NoDisplayAtAll", {}},
                    // A display number no X server of this machine uses.
                    NoServerCase{"DisplayWithoutServer", {{"DISPLAY", ":32761"}}}),
    [](const testing::TestParamInfo<NoServerCase>& info) { return info.param.name; });

}  // namespace
