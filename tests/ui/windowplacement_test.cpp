/*
 * Plays sequences of window system reports into ui::WindowPlacement and checks what it asks for
 * after each one. The placement is built with the outer rectangle the window should fill, frame
 * included, and answers with a client rectangle or with nothing. Its state carries over from step
 * to step, so the order within a case is part of what is tested. Each case also states whether the
 * placement is still active at the end.
 */
#include "ui/windowplacement.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Report = ui::WindowPlacement::Report;

// Outer rectangle, frame included: corner 312,148 and size 721x484. The expected values below
// derive from it.
const QRect kOuter(312, 148, 721, 484);
const QMargins kNone;
const QMargins kFrame(1, 20, 1, 4);       // left, top, right, bottom
const QMargins kNewTheme(2, 19, 2, 2);

// The window's own rectangle when its frame `frame` is placed at the outer
// rectangle's corner, `size` as given.
QRect FramedAt(const QMargins& frame, const QSize& size)
{
    // With kFrame the client's corner moves by 1,20, from 312,148 to 313,168, while the size stays
    // 721x484, so the outer size grows beyond kOuter.
    return QRect(kOuter.topLeft() + QPoint(frame.left(), frame.top()), size);
}

const QRect kShown = kOuter;                                   // before the window manager framed it
const QRect kFramed = FramedAt(kFrame, kOuter.size());         // framed, still at the size first given
// Client area that makes the framed window fill kOuter: 313,168 with width 721-1-1=719 and height
// 484-20-4=460.
const QRect kPlaced = kOuter.marginsRemoved(kFrame);           // as designed
// Same size at another corner, 463,268, as after a user's move.
const QRect kMoved = kPlaced.translated(150, 100);
// Same corner, 40 pixels wider: 759x460, as after a user's resize.
const QRect kResized(kPlaced.topLeft(), kPlaced.size() + QSize(40, 0));

// One report and the answer due to it. The client rectangle excludes the frame, whose widths come
// separately.
struct Step {
    Report report;
    QRect client;
    QMargins frame;
    std::optional<QRect> asked;  // what the placement asks the window system for
};

struct PlacementCase {
    const char* name;
    std::vector<Step> steps;
    bool activeAtTheEnd;

    // GoogleTest finds this through argument-dependent lookup and prints the case's name in place
    // of the object's raw bytes.
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

// Text form such as "313,168 719x460", so that a failed comparison shows readable rectangles; an
// absent one reads "nothing".
std::string Describe(const std::optional<QRect>& rect)
{
    if (!rect) {
        return "nothing";
    }
    return std::to_string(rect->x()) + "," + std::to_string(rect->y()) + " " + std::to_string(rect->width()) + "x" +
           std::to_string(rect->height());
}

class WindowPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, AsksOnlyWhileNothingElseHasPlacedTheWindow)
{
    // One placement serves all steps of a case; a new one for each step would lose what earlier
    // reports established.
    ui::WindowPlacement placement(kOuter);
    int number = 0;
    for (const Step& step : GetParam().steps) {
        ++number;
        EXPECT_EQ(Describe(placement.Update(step.report, step.client, step.frame)), Describe(step.asked))
            << "step " << number;
    }
    EXPECT_EQ(placement.IsActive(), GetParam().activeAtTheEnd);
}

// The new theme's frame turns the client into 314,167 717x463, which keeps the outer rectangle at
// kOuter. In the case that is never granted, the same report is answered four times; the fifth
// gets nothing and the placement ends. After a user's move, even a return to kPlaced doesn't
// revive it.
INSTANTIATE_TEST_SUITE_P(
    Reports, WindowPlacementTest,
    testing::Values(
        PlacementCase{"FrameReportsBeforeTheFirstGeometryArePassedOver",
                      {{Report::Frame, kShown, kFrame, std::nullopt}, {Report::Frame, kShown, kNewTheme, std::nullopt}},
                      true},
        PlacementCase{"FramedWindowIsSizedForItsFrame", {{Report::Geometry, kFramed, kFrame, kPlaced}}, true},
        PlacementCase{"WindowAsDesignedIsLeftAlone",
                      {{Report::Geometry, kFramed, kFrame, kPlaced}, {Report::Geometry, kPlaced, kFrame, std::nullopt}},
                      true},
        // fluxbox sets its extents twice while it frames a window.
        PlacementCase{"OnlyTheFrameAtTheFirstGeometryCounts",
                      {{Report::Frame, kShown, QMargins(1, 19, 1, 5), std::nullopt},
                       {Report::Frame, kShown, kFrame, std::nullopt},
                       {Report::Geometry, kFramed, kFrame, kPlaced}},
                      true},
        PlacementCase{"NewFrameOfAWindowNobodyMovedIsFollowed",
                      {{Report::Geometry, kPlaced, kFrame, std::nullopt},
                       {Report::Frame, kPlaced, kNewTheme, kOuter.marginsRemoved(kNewTheme)}},
                      true},
        PlacementCase{"LateReportOfAnEarlierSizeIsAnsweredAgain",
                      {{Report::Geometry, kFramed, kFrame, kPlaced}, {Report::Geometry, kFramed, kFrame, kPlaced}},
                      true},
        PlacementCase{"UserMoveEndsItForGood",
                      {{Report::Geometry, kPlaced, kFrame, std::nullopt},
                       {Report::Geometry, kMoved, kFrame, std::nullopt},
                       {Report::Frame, kMoved, kNewTheme, std::nullopt},
                       {Report::Geometry, kPlaced, kFrame, std::nullopt}},
                      false},
        PlacementCase{"UserResizeEndsIt",
                      {{Report::Geometry, kPlaced, kFrame, std::nullopt},
                       {Report::Geometry, kResized, kFrame, std::nullopt},
                       {Report::Frame, kResized, kNone, std::nullopt}},
                      false},
        PlacementCase{"WindowManagerPlacingItElsewhereEndsIt",
                      {{Report::Geometry, QRect(32, 32, 721, 484), kNone, std::nullopt}},
                      false},
        PlacementCase{"WindowManagerThatNeverGrantsIsNotFought",
                      {{Report::Geometry, kFramed, kFrame, kPlaced},
                       {Report::Geometry, kFramed, kFrame, kPlaced},
                       {Report::Geometry, kFramed, kFrame, kPlaced},
                       {Report::Geometry, kFramed, kFrame, kPlaced},
                       {Report::Geometry, kFramed, kFrame, std::nullopt},
                       {Report::Geometry, kFramed, kFrame, std::nullopt}},
                      false}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// The report used here would be answered with kPlaced by an active placement, so the empty answer
// comes from Stop().
TEST(WindowPlacementStopTest, StoppedPlacementAsksNothing)
{
    ui::WindowPlacement placement(kOuter);
    placement.Stop();
    EXPECT_FALSE(placement.IsActive());
    EXPECT_FALSE(placement.Update(Report::Geometry, kFramed, kFrame));
}

}  // namespace
