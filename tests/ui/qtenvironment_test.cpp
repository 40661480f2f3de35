/*
 * Feeds ui::QtEnvironmentChoices made-up environments and compares the returned settings with the
 * expected list. Each case pairs the variables given with the settings that should come back, and
 * one parameterised test body runs them all. A variable with a non-empty value drops out of the
 * result, while an unset or empty one gets its default. The display and session variables vary
 * between cases to show that they leave the choice of X11 alone.
 */
#include "ui/qtenvironment.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QProcessEnvironment>

namespace {

using Setting = ui::EnvironmentSetting;

struct EnvironmentCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> given;
    // Compared as a whole vector, so order counts too: scaling comes before the platform.
    std::vector<Setting> chosen;
};

class QtEnvironmentChoicesTest : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(QtEnvironmentChoicesTest, LeavesWhatTheUserChose)
{
    // Starts empty, so variables of the machine that runs the test can't change the outcome.
    QProcessEnvironment environment;
    for (const auto& [name, value] : GetParam().given) {
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    EXPECT_EQ(ui::QtEnvironmentChoices(environment), GetParam().chosen);
}

const Setting kNoQtScaling{"QT_ENABLE_HIGHDPI_SCALING", "0"};
const Setting kOnX11{"QT_QPA_PLATFORM", "xcb"};

// With QT_ENABLE_HIGHDPI_SCALING=1 given, kOnX11 alone is expected; with it set to "" both
// settings are. The case names become test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Environments, QtEnvironmentChoicesTest,
    testing::Values(
        EnvironmentCase{"X11Session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, {kNoQtScaling, kOnX11}},
        EnvironmentCase{"Empty", {}, {kNoQtScaling, kOnX11}},
        EnvironmentCase{"UserTurnedQtScalingOn", {{"QT_ENABLE_HIGHDPI_SCALING", "1"}, {"DISPLAY", ":0"}}, {kOnX11}},
        EnvironmentCase{"UserTurnedQtScalingOff", {{"QT_ENABLE_HIGHDPI_SCALING", "0"}}, {kOnX11}},
        EnvironmentCase{"EmptyValueIsNoChoice",
                        {{"QT_ENABLE_HIGHDPI_SCALING", ""}, {"QT_QPA_PLATFORM", ""}},
                        {kNoQtScaling, kOnX11}},
        EnvironmentCase{"UsersScaleFactorStaysBesideIt", {{"QT_SCALE_FACTOR", "2"}}, {kNoQtScaling, kOnX11}},
        EnvironmentCase{"WaylandWithXWayland",
                        {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
                        {kNoQtScaling, kOnX11}},
        EnvironmentCase{"WaylandSessionTypeWithXWayland",
                        {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}},
                        {kNoQtScaling, kOnX11}},
        // X11 all the same: the start-up then says that there is no X server.
        EnvironmentCase{"WaylandWithoutXWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, {kNoQtScaling, kOnX11}},
        EnvironmentCase{"UserChosePlatform",
                        {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
                        {kNoQtScaling}},
        EnvironmentCase{"UserChoseOffscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, {kNoQtScaling}}),
    [](const testing::TestParamInfo<EnvironmentCase>& info) { return info.param.name; });

}  // namespace
