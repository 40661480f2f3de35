#pragma once

// One session: the real program on a desktop of the test's own, driven step
// by step with real keys and clicks, and after every step read from outside
// and held against the model of what it must show.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QString>

#include "tests/desktop/xsession.h"
#include "tests/session/programmodel.h"
#include "tests/session/programview.h"
#include "tests/session/sessionstep.h"
#include "tests/session/xinput.h"

namespace testing_session {

class SessionWalk final {
public:
    // `folder` is the dialogs' folder, the program's home, in which the
    // session's table files are.
    SessionWalk(testing_x::XSession& desktop, long long pid, xcb_window_t window, const testing_x::XInput& input,
                const ProgramView& view, ProgramModel& model, QString folder);

    // Writes the session's first table files and tells the model of them.
    bool WriteStartFiles();
    // The names of the files a user may pick in the dialogs.
    std::vector<std::string> ExistingFiles() const;

    testing::AssertionResult Perform(const Step& step);
    // After every step: the window is the only one of the program on the
    // screen, it shows what the model holds, the focus is where the model
    // has it, and it takes keys.
    testing::AssertionResult Check();

private:
    enum class Command { None, Add, Save, Load, Clear, HandOver };

    testing::AssertionResult Type(const Step& step);
    testing::AssertionResult Trigger(const Step& step, Command& command);
    testing::AssertionResult Run(Command command, const Step& step);
    testing::AssertionResult AnswerDialog(const Step& step, const std::string& held,
                                          std::optional<std::string>& confirmed);
    testing::AssertionResult CloseBox(const std::string& expected, BoxClose how);
    testing::AssertionResult OpenFileMenu(const Step& step);
    testing::AssertionResult MoveOrResize(const Step& step);
    testing::AssertionResult TakesKeys();
    // Clicks into `edit` and waits (bounded) until the program has had the
    // click.
    testing::AssertionResult ClickInto(Control edit);
    // What shows of `control` of `window` on the screen, or none.
    std::optional<QRect> VisibleOnScreen(const testing_a11y::Accessible& control,
                                         const testing_a11y::Accessible& window) const;
    // A point in the middle of what shows of `control` of `window` on the
    // screen, or none when none of it shows.
    std::optional<QPoint> OnScreen(const testing_a11y::Accessible& control,
                                   const testing_a11y::Accessible& window) const;
    QPoint AwayFromLastClick(const QRect& area) const;
    bool ClickOn(const testing_a11y::Accessible& control, const testing_a11y::Accessible& window,
                 bool twice = false);
    bool Click(QPoint at, bool twice = false);

    testing::AssertionResult ShowsTheModel() const;
    testing::AssertionResult FilesAsSaved() const;
    std::string Path(const std::string& name) const;

    testing_x::XSession& desktop_;
    long long pid_;
    xcb_window_t window_;
    const testing_x::XInput& input_;
    const ProgramView& view_;
    ProgramModel& model_;
    QString folder_;
    // Where the user last left the window's frame, once they have moved or
    // resized it.
    std::optional<QRect> placed_;
    QPoint lastClick_;
};

}  // namespace testing_session
