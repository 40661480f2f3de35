// The real program on a real X server with a window manager, read from
// outside as a desktop reads it: what the offscreen platform cannot show.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <utility>

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>

#include "tests/desktop/designedwindow.h"
#include "tests/desktop/xsession.h"

namespace {

using namespace testing_x::designed;
using testing_x::PollUntil;
using testing_x::XSession;

const QByteArray kWindowClass("virmeta\0org.virmeta.Virmeta\0", 28);
const QRect kButton1(20, 180, 92, 30);
const QRect kButton3(20, 219, 92, 31);

// WM_CLASS and the like as text, with their NULs shown.
std::string Readable(const QByteArray& bytes)
{
    return QByteArray(bytes).replace('\0', "\\0").toStdString();
}

// Whether the menu bar reads from the left, as a left-to-right window's
// does: the caption's dark text lies in its left quarter.
testing::AssertionResult MenuBarReadsFromTheLeft(const QImage& image, int ppi)
{
    const int height = std::min(MenuBarHeight(ppi), image.height());
    int first = -1;
    int last = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 96) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    if (first < 0) {
        return testing::AssertionFailure() << "no text in the menu bar";
    }
    if (last >= image.width() / 4) {
        return testing::AssertionFailure() << "the menu bar shows text from x " << first << " to " << last
                                           << " of " << image.width();
    }
    return testing::AssertionSuccess();
}

// A session under openbox that has started, or the reason it could not;
// `more` are the programs the case needs besides the desktop's.
#define START_SESSION(session, more)                                                    \
    if (const auto missing = testing_x::MissingDesktop(testing_x::Openbox(), more)) {   \
        GTEST_SKIP() << "SKIP: " << *missing;                                           \
    }                                                                                   \
    XSession session;                                                                   \
    ASSERT_TRUE(session.Start()) << session.Error()

// Checks the window as a desktop of `ppi` must show it: the outer frame at
// its place and size, its class, and the controls where the rule puts them.
void ExpectWindowAsDesigned(XSession& session, QProcess& program, int ppi)
{
    const auto window = session.WaitForWindow(program, kTitle);
    ASSERT_TRUE(window) << session.Error() << "; stderr: " << program.readAllStandardError().toStdString();
    const testing_x::XConnection& x = session.X();

    // The window manager sizes its frame and the window inside it one after
    // the other: the two agree once both are done.
    PollUntil([&] { return x.FrameRect(*window) == kOuter && x.DeclaredFrameRect(*window) == kOuter; });
    EXPECT_EQ(Describe(x.FrameRect(*window)), Describe(kOuter)) << "the outer frame";
    EXPECT_EQ(Describe(x.DeclaredFrameRect(*window)), Describe(kOuter)) << "the window and its frame extents";
    EXPECT_EQ(Readable(x.Property(*window, "WM_CLASS")), Readable(kWindowClass));

    PollUntil([&] { return ListBox1AsDesigned(x.Capture(*window), ppi); });
    const QImage shown = x.Capture(*window);
    EXPECT_TRUE(ListBox1AsDesigned(shown, ppi));
    EXPECT_TRUE(MenuBarReadsFromTheLeft(shown, ppi));
}

struct ResolutionCase {
    const char* name;
    const char* resources;  // what the desktop's settings put in the resources
    int ppi;                // the resolution the window must be made for

    friend void PrintTo(const ResolutionCase& c, std::ostream* os) { *os << c.name; }
};

class DesktopResolutionTest : public testing::TestWithParam<ResolutionCase> {};

TEST_P(DesktopResolutionTest, OuterFrameAndControlsAreAsDesigned)
{
    START_SESSION(session, {});
    if (*GetParam().resources != '\0') {
        ASSERT_TRUE(session.SetResources(GetParam().resources)) << session.Error();
    }
    QProcess& program = session.StartProgram(Program(), {});
    ExpectWindowAsDesigned(session, program, GetParam().ppi);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopResolutionTest,
    testing::Values(ResolutionCase{"NoSetting", "", 96}, ResolutionCase{"Ppi96", "Xft.dpi: 96\n", 96},
                    ResolutionCase{"Ppi120", "Xft.dpi: 120\n", 120}, ResolutionCase{"Ppi144", "Xft.dpi: 144\n", 144},
                    ResolutionCase{"Ppi192", "Xft.dpi: 192\n", 192}),
    [](const testing::TestParamInfo<ResolutionCase>& info) { return info.param.name; });

struct ArgumentsCase {
    const char* name;
    QStringList arguments;

    friend void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLineTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineTest, ChangesNothing)
{
    START_SESSION(session, {});
    ASSERT_TRUE(session.SetResources("Xft.dpi: 120\n")) << session.Error();
    QProcess& program = session.StartProgram(Program(), GetParam().arguments);
    ExpectWindowAsDesigned(session, program, 120);
}

INSTANTIATE_TEST_SUITE_P(
    QtOptions, CommandLineTest,
    testing::Values(ArgumentsCase{"Reverse", {QStringLiteral("-reverse")}},
                    ArgumentsCase{"Name", {QStringLiteral("-name"), QStringLiteral("other")}},
                    ArgumentsCase{"Geometry", {QStringLiteral("-geometry"), QStringLiteral("300x200+10+10")}},
                    ArgumentsCase{"Title", {QStringLiteral("-qwindowtitle"), QStringLiteral("other")}},
                    ArgumentsCase{"Platform", {QStringLiteral("-platform"), QStringLiteral("offscreen")}}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return info.param.name; });

TEST(DesktopTest, TaskbarsFindTheIconAndTheEntry)
{
    START_SESSION(session, {});
    QProcess& program = session.StartProgram(Program(), {});
    const auto window = session.WaitForWindow(program, kTitle);
    ASSERT_TRUE(window) << session.Error();
    const testing_x::XConnection& x = session.X();

    EXPECT_EQ(Readable(x.Property(*window, "WM_CLASS")), Readable(kWindowClass));
    // The program gives its icon once the window is mapped; until then the
    // window may carry another one first (under openbox a lone 48-pixel one).
    std::vector<testing_x::WindowIcon> icons;
    PollUntil([&] {
        icons = x.Icons(*window);
        return std::any_of(icons.begin(), icons.end(), [](const auto& icon) { return icon.width == 16; });
    });
    std::vector<int> sizes;
    for (const auto& icon : icons) {
        EXPECT_EQ(icon.width, icon.height);
        sizes.push_back(icon.width);
    }
    for (const int size : {16, 32, 48}) {
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end()) << "no icon of " << size;
    }

    const QImage expected = QImage(QStringLiteral(VIRMETA_ICON_32)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(expected.size(), QSize(32, 32));
    const auto icon32 = std::find_if(icons.begin(), icons.end(), [](const auto& icon) { return icon.width == 32; });
    ASSERT_NE(icon32, icons.end());
    int differing = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QColor shown = QColor::fromRgba(icon32->pixels[static_cast<std::size_t>(y * 32 + x)]);
            const QColor drawn = expected.pixelColor(x, y);
            const bool close = std::abs(shown.alpha() - drawn.alpha()) <= 2 &&
                               (drawn.alpha() < 16 || (std::abs(shown.red() - drawn.red()) <= 8 &&
                                                       std::abs(shown.green() - drawn.green()) <= 8 &&
                                                       std::abs(shown.blue() - drawn.blue()) <= 8));
            differing += close ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0) << "the window's icon is not the program's";
}

// Every file and folder under `folder`, relative to it, one a line.
std::string Contents(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        entries.append(QDir(folder).relativeFilePath(it.next()));
    }
    entries.sort();
    return entries.join(QLatin1Char('\n')).toStdString();
}

// The program's windows other than `main`: its dialogs.
std::optional<xcb_window_t> DialogOf(const testing_x::XConnection& x, const QProcess& program, xcb_window_t main)
{
    for (const xcb_window_t window : x.ClientWindows()) {
        const auto pids = x.Numbers(window, "_NET_WM_PID");
        if (window != main && !pids.empty() && pids.front() == program.processId()) {
            return window;
        }
    }
    return std::nullopt;
}

TEST(DesktopTest, ASessionWithBothDialogsKeepsNothingButTheSavedTable)
{
    START_SESSION(session, {QStringLiteral("xdotool")});
    ASSERT_TRUE(session.SetResources("Xft.dpi: 120\n")) << session.Error();
    QProcess& program = session.StartProgram(Program(), {});
    const auto window = session.WaitForWindow(program, kTitle);
    ASSERT_TRUE(window) << session.Error();
    const testing_x::XConnection& x = session.X();
    const QString id = QString::number(*window);
    ASSERT_TRUE(PollUntil([&] { return x.Numbers(x.Root(), "_NET_ACTIVE_WINDOW") == std::vector{*window}; }));

    const auto xdotool = [&session](const QStringList& arguments) {
        return session.Run(QStringLiteral("xdotool"), arguments);
    };
    const auto click = [&](const QRect& designed) {
        const QPoint at = OnScreen(designed, 120).center();
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(at.x()),
                        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    };
    // Confirms the dialog that the last click opened with Enter, on the name
    // it shows: the preset.
    const auto confirmDialog = [&] {
        std::optional<xcb_window_t> dialog;
        if (!PollUntil([&] { return (dialog = DialogOf(x, program, *window)).has_value(); })) {
            return testing::AssertionFailure() << "no dialog opened";
        }
        if (!PollUntil([&] { return x.Numbers(x.Root(), "_NET_ACTIVE_WINDOW") == std::vector{*dialog}; })) {
            return testing::AssertionFailure() << "the dialog never became active";
        }
        if (!xdotool({QStringLiteral("key"), QStringLiteral("Return")})) {
            return testing::AssertionFailure() << session.Error();
        }
        if (!PollUntil([&] { return !DialogOf(x, program, *window); })) {
            return testing::AssertionFailure() << "the dialog stayed open";
        }
        return testing::AssertionSuccess();
    };

    // A row typed in: X, Tab, Y, Tab past "Таблица №2" and the hand-over
    // button to R, Enter.
    for (const QStringList& keys :
         {QStringList{QStringLiteral("type"), QStringLiteral("5")}, QStringList{QStringLiteral("key"), QStringLiteral("Tab")},
          QStringList{QStringLiteral("type"), QStringLiteral("6")},
          QStringList{QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")},
          QStringList{QStringLiteral("type"), QStringLiteral("7")},
          QStringList{QStringLiteral("key"), QStringLiteral("Return")}}) {
        ASSERT_TRUE(xdotool(keys)) << session.Error();
    }

    // The row as the list shows it, before any dialog has covered the list.
    QImage typedRow;
    ASSERT_TRUE(PollUntil([&] { return HasText(typedRow = FirstRow(x.Capture(*window), 120)); }))
        << "the row typed in is not listed";

    // Save under the preset name, clear, load it back.
    ASSERT_TRUE(click(kButton1)) << session.Error();
    ASSERT_TRUE(confirmDialog()) << "save";
    const QString saved = QDir(session.Home()).filePath(QStringLiteral("таблица.txt"));
    ASSERT_TRUE(PollUntil([&] { return QFileInfo(saved).size() == 7; })) << "the table was not saved";
    ASSERT_TRUE(click(kButton4)) << session.Error();
    ASSERT_TRUE(PollUntil([&] { return !HasText(FirstRow(x.Capture(*window), 120)); }))
        << "Clear left the row in ListBox1";
    ASSERT_TRUE(click(kButton3)) << session.Error();
    ASSERT_TRUE(confirmDialog()) << "load";
    EXPECT_TRUE(PollUntil([&] { return FirstRow(x.Capture(*window), 120) == typedRow; }))
        << "the load did not list the saved row";

    x.Close(*window);
    ASSERT_TRUE(session.WaitForEnd(program)) << session.Error();
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    QFile table(saved);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_EQ(table.readAll(), QByteArray("5 6 7\r\n"));
    EXPECT_EQ(Contents(session.Home()), "таблица.txt")
        << "the session left more than the saved table in the home folder";
}

}  // namespace
