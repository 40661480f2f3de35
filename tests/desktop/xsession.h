#pragma once

// A desktop of the test's own: an X server (Xvfb) on a free display, a
// session bus, a window manager framing its windows, and the real program
// started on it as a user would start it. Every process is started here and
// ended here; waiting is bounded polling, as QTRY_* does.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "tests/desktop/windowmanager.h"
#include "tests/desktop/xconnection.h"

namespace testing_x {

inline constexpr int kTimeoutMs = 20000;
// How long a case waits for the program to answer an input: generous, for
// the sanitizer builds; a program that works answers within milliseconds.
inline constexpr int kAnswerTimeoutMs = 15000;

// Polls `done` until it holds or `timeoutMs` has passed.
template <typename Condition>
bool PollUntil(Condition done, int timeoutMs = kTimeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// Why a case cannot run here: the first of `programs` that is not
// installed, or nothing.
inline std::optional<std::string> MissingProgram(const QStringList& programs)
{
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            return program.toStdString() + " is not installed";
        }
    }
    return std::nullopt;
}

// The programs every case needs, besides its window manager.
inline const QStringList kDesktopPrograms = {QStringLiteral("Xvfb"), QStringLiteral("dbus-daemon"),
                                             QStringLiteral("xrdb")};

// Why a desktop with `wm` cannot run here, or nothing.
inline std::optional<std::string> MissingDesktop(const WindowManager& wm, const QStringList& more = {})
{
    if (QStandardPaths::findExecutable(wm.program).isEmpty()) {
        return wm.program.toStdString() + " is not installed (Debian package " + wm.package + ")";
    }
    return MissingProgram(kDesktopPrograms + more);
}

class XSession final {
public:
    XSession()
    {
        for (const char* folder : {"wm", "home", "runtime", "cache"}) {
            QDir(scratch_.path()).mkpath(QString::fromLatin1(folder));
        }
        QFile::setPermissions(Path(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    ~XSession()
    {
        x_.reset();
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
            End(**it);
        }
    }

    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the X server, the session bus and the window manager `wm`;
    // false with Error() set when one of them does not come up.
    bool Start(const WindowManager& wm = Openbox())
    {
        QProcess& server = Launch(QStringLiteral("Xvfb"),
                                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                   QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                   QStringLiteral("tcp"), QStringLiteral("-noreset")},
                                  QProcessEnvironment::systemEnvironment());
        if (!PollUntil([&server] { return server.canReadLine() || server.state() == QProcess::NotRunning; })) {
            return Fail("Xvfb announced no display");
        }
        const QByteArray number = server.readLine().trimmed();
        if (number.isEmpty()) {
            return Fail("Xvfb did not start: " + server.readAllStandardError().toStdString());
        }
        display_ = ":" + number;
        x_ = std::make_unique<XConnection>(display_);
        if (!x_->IsConnected()) {
            return Fail("cannot connect to " + display_.toStdString());
        }

        if (!StartSessionBus()) {
            return false;
        }
        QProcess& manager = Launch(wm.program, wm.arguments, UserEnvironment(WindowManagerHome()));
        if (!PollUntil([&] { return x_->HasWindowManager() || manager.state() == QProcess::NotRunning; }) ||
            !x_->HasWindowManager()) {
            return Fail(wm.program.toStdString() + " did not take over the display: " +
                        manager.readAllStandardError().right(2000).toStdString());
        }
        return true;
    }

    // The address of the desktop's session bus.
    const QString& BusAddress() const { return busAddress_; }

    const std::string& Error() const { return error_; }
    const XConnection& X() const { return *x_; }
    QByteArray Display() const { return display_; }

    // The program's home folder, empty at the start.
    QString Home() const { return Path(QStringLiteral("home")); }

    // Sets the desktop's resources, as a desktop's settings do (Xft.dpi).
    bool SetResources(const QByteArray& resources)
    {
        QProcess xrdb;
        xrdb.setProcessEnvironment(UserEnvironment(WindowManagerHome()));
        xrdb.start(QStringLiteral("xrdb"), {QStringLiteral("-merge")});
        if (!xrdb.waitForStarted(kTimeoutMs)) {
            return Fail("xrdb did not start");
        }
        xrdb.write(resources);
        xrdb.closeWriteChannel();
        if (!xrdb.waitForFinished(kTimeoutMs) || xrdb.exitCode() != 0) {
            return Fail("xrdb failed: " + xrdb.readAllStandardError().toStdString());
        }
        return true;
    }

    // The window manager's home folder, where its configuration lives.
    QString WindowManagerHome() const { return Path(QStringLiteral("wm")); }

    // Runs a helper program (xdotool) to its end; true when it succeeded.
    bool Run(const QString& program, const QStringList& arguments)
    {
        return RunIn(UserEnvironment(Home()), program, arguments);
    }

    // Runs a program of the window manager's own (its reconfiguration) to
    // its end, as its session would: with the window manager's home folder.
    bool RunForWindowManager(const QString& program, const QStringList& arguments)
    {
        return RunIn(UserEnvironment(WindowManagerHome()), program, arguments);
    }

    // Starts `executable` as a user of this desktop would, with `arguments`.
    QProcess& StartProgram(const QString& executable, const QStringList& arguments)
    {
        return Launch(executable, arguments, UserEnvironment(Home()));
    }

    // The program's main window, once the window manager has framed it.
    std::optional<xcb_window_t> WaitForWindow(const QProcess& program, const QByteArray& title)
    {
        std::optional<xcb_window_t> found;
        PollUntil([&] {
            found = x_->WindowOf(program.processId(), title);
            return found && x_->FrameExtents(*found).has_value();
        });
        if (!found) {
            Fail("no window \"" + title.toStdString() + "\" of the program appeared");
        }
        return found;
    }

    // Waits for `program` to end by itself (it may have already).
    bool WaitForEnd(QProcess& program)
    {
        if (program.state() != QProcess::NotRunning && !program.waitForFinished(kTimeoutMs)) {
            return Fail("the program did not end");
        }
        return true;
    }

private:
    bool RunIn(const QProcessEnvironment& environment, const QString& program, const QStringList& arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(program, arguments);
        if (!tool.waitForFinished(kTimeoutMs)) {
            tool.kill();
            tool.waitForFinished(kTimeoutMs);
            return Fail(program.toStdString() + " " + arguments.join(QLatin1Char(' ')).toStdString() +
                        " did not finish");
        }
        if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            return Fail(program.toStdString() + " failed: " + tool.readAllStandardError().toStdString());
        }
        return true;
    }

    QString Path(const QString& name) const { return QDir(scratch_.path()).filePath(name); }

    // A desktop session has a session bus: without one, a program may start
    // a bus of its own for the user, leaving files in the home folder.
    bool StartSessionBus()
    {
        const QString address = QStringLiteral("unix:path=") + Path(QStringLiteral("runtime/bus"));
        QProcess& bus = Launch(QStringLiteral("dbus-daemon"),
                               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                QStringLiteral("--print-address=1"), QStringLiteral("--address=") + address},
                               UserEnvironment(WindowManagerHome()));
        if (!PollUntil([&bus] { return bus.canReadLine() || bus.state() == QProcess::NotRunning; }) ||
            !bus.canReadLine()) {
            return Fail("the session bus did not start: " + bus.readAllStandardError().toStdString());
        }
        busAddress_ = QString::fromUtf8(bus.readLine().trimmed());
        return true;
    }

    // An environment as a desktop session gives its programs, with `home`
    // as the home folder and the configuration folders at their defaults.
    QProcessEnvironment UserEnvironment(const QString& home) const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        // Caches that the desktop's libraries (fontconfig) build are theirs,
        // not the program's: they go beside the home folder, not into it.
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), Path(QStringLiteral("cache")));
        if (!busAddress_.isEmpty()) {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
        }
        // A sanitizer build's programs read their settings from here.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (qEnvironmentVariableIsSet(name)) {
                environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
            }
        }
        return environment;
    }

    QProcess& Launch(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(program, arguments);
        process->waitForStarted(kTimeoutMs);
        processes_.push_back(std::move(process));
        return *processes_.back();
    }

    // fluxbox at times hangs in its own handler of SIGTERM (waiting on a
    // lock), so what does not end soon is killed.
    static void End(QProcess& process)
    {
        constexpr int kGraceMs = 2000;
        if (process.state() == QProcess::NotRunning) {
            return;
        }
        process.terminate();
        if (!process.waitForFinished(kGraceMs)) {
            process.kill();
            process.waitForFinished(kTimeoutMs);
        }
    }

    bool Fail(std::string why)
    {
        if (error_.empty()) {
            error_ = std::move(why);
        }
        return false;
    }

    QTemporaryDir scratch_;
    QByteArray display_;
    QString busAddress_;
    std::unique_ptr<XConnection> x_;
    std::vector<std::unique_ptr<QProcess>> processes_;
    std::string error_;
};

}  // namespace testing_x
