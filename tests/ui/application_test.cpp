/*
 * Pins how a window title is derived from an executable's path, first on fixed paths and then on
 * the running test program itself.
 */
#include "ui/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>

namespace {

struct TitleCase {
    const char* name;
    const char* path;
    const char* title;
};

class DefaultTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(DefaultTitleTest, FollowsTheExecutableName)
{
    EXPECT_EQ(ui::DefaultTitle(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().title));
}

// The folder goes first, then everything from the first dot, then all but the first letter is
// lowered: "/opt/VirMeta.Exe" gives "VirMeta", then "Virmeta". Cutting at the dot first would turn
// "/a.b/Tool" into "a".
INSTANTIATE_TEST_SUITE_P(
    Paths, DefaultTitleTest,
    testing::Values(TitleCase{"InstalledProgram", "/usr/bin/virmeta", "virmeta"},
                    TitleCase{"NoDirectory", "virmeta", "virmeta"},
                    TitleCase{"ExtensionCutAndRestLowered", "/opt/VirMeta.Exe", "Virmeta"},
                    TitleCase{"BackslashDirectory", "C:\\Programs\\VIRMETA.EXE", "Virmeta"},
                    TitleCase{"CutAtFirstDot", "/a.b/c.tar.gz", "c"},
                    TitleCase{"DotInDirectoryOnly", "/a.b/Tool", "Tool"},
                    TitleCase{"CyrillicLowered", "/opt/ВИРМЕТА", "Вирмета"},
                    TitleCase{"LeadingDotLeavesNothing", "/home/u/.hidden", ""},
                    TitleCase{"SingleCharacterKept", "/bin/X", "X"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

TEST(ApplicationTitleTest, IsTheDefaultTitleOfTheRunningExecutable)
{
    const QString title = ui::ApplicationTitle();
    EXPECT_EQ(title, ui::DefaultTitle(QCoreApplication::applicationFilePath()));
    // Equality alone would also hold for two empty titles, which a name like ".hidden" gives.
    EXPECT_FALSE(title.isEmpty());
}

}  // namespace
