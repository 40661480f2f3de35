// The application object's start-up, each case in a process of its own with
// a scratch home folder, since it creates Qt's one application object.

#include "ui/application.h"

#include <array>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// A home folder of the test's own, with the configuration folders under it,
// set before the application exists.
class ScratchHome final {
public:
    ScratchHome()
    {
        const QByteArray path = QFile::encodeName(dir_.path());
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/.config");
        qputenv("XDG_DATA_HOME", path + "/.local/share");
        qputenv("XDG_CACHE_HOME", path + "/.cache");
        QDir(dir_.path()).mkpath(QStringLiteral(".config"));
    }

    bool IsValid() const { return dir_.isValid(); }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Every file and folder under the home folder, with its size and time,
    // one a line.
    std::string Contents() const
    {
        QStringList entries;
        const QDir root(dir_.path());
        QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            entries.append(QStringLiteral("%1 %2 %3")
                               .arg(root.relativeFilePath(info.filePath()))
                               .arg(info.size())
                               .arg(info.lastModified().toMSecsSinceEpoch()));
        }
        entries.sort();
        return entries.join(QLatin1Char('\n')).toStdString();
    }

private:
    QTemporaryDir dir_;
};

// Starts the application as main() does, with `arguments` after the name.
class StartedApplication final {
public:
    explicit StartedApplication(std::initializer_list<const char*> arguments)
    {
        strings_.emplace_back("virmeta");
        for (const char* argument : arguments) {
            strings_.emplace_back(argument);
        }
        for (std::string& each : strings_) {
            argv_.push_back(each.data());
        }
        argv_.push_back(nullptr);
        application_ = std::make_unique<ui::TApplication>(static_cast<int>(strings_.size()), argv_.data());
    }

private:
    std::vector<std::string> strings_;
    std::vector<char*> argv_;
    std::unique_ptr<ui::TApplication> application_;
};

TEST(ApplicationStartupTest, QtSeesOnlyTheProgramsName)
{
    ScratchHome home;
    ASSERT_TRUE(home.IsValid());
    // Each of these would change the whole program if Qt read it; "-platform
    // xcb" would abort it here, where there is no display.
    const StartedApplication started(
        {"-reverse", "-platform", "xcb", "-style", "windows", "-stylesheet", "/nonexistent.qss", "-qwindowtitle", "x"});

    EXPECT_EQ(QCoreApplication::arguments(), QStringList{QStringLiteral("virmeta")});
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_NE(QApplication::style()->name(), QStringLiteral("windows"));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST(ApplicationStartupTest, TurnsQtsOwnScalingOffUnlessTheUserChose)
{
    ScratchHome home;
    ASSERT_TRUE(home.IsValid());
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    const StartedApplication started({});
    EXPECT_EQ(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), QByteArray("0"));
}

// The file dialog's settings as an earlier run of Qt's dialog would have left
// them: a history, a last folder and a sidebar place.
QByteArray EarlierDialogSettings(const QString& marker)
{
    const QByteArray url = QUrl::fromLocalFile(marker).toEncoded();
    return "[FileDialog]\n"
           "history=" + url + "\n"
           "lastVisited=" + url + "\n"
           "shortcuts=" + url + "\n"
           "viewMode=List\n"
           "qtVersion=6.4.2\n";
}

TEST(ApplicationStartupTest, FileDialogNeitherReadsNorWritesSettings)
{
    ScratchHome home;
    ASSERT_TRUE(home.IsValid());
    const QString marker = home.Path(QStringLiteral("earlier"));
    ASSERT_TRUE(QDir().mkpath(marker));
    QFile earlier(home.Path(QStringLiteral(".config/QtProject.conf")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write(EarlierDialogSettings(marker));
    earlier.close();
    const std::string before = home.Contents();

    const StartedApplication started({});
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        EXPECT_FALSE(dialog.history().contains(marker)) << "the earlier history was read";
        EXPECT_FALSE(dialog.sidebarUrls().contains(QUrl::fromLocalFile(marker))) << "the earlier places were read";
        EXPECT_EQ(dialog.viewMode(), QFileDialog::Detail) << "the earlier view was read";
        dialog.setDirectory(home.Path(QString()));
    }
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.setValue(QStringLiteral("probe"), 1);
    settings.sync();

    EXPECT_EQ(settings.status(), QSettings::AccessError);
    EXPECT_EQ(home.Contents(), before) << "something was written under the home folder";
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/dev/null/QtProject.conf")));
}

}  // namespace
