// Load through the window next to the core reader, in one process, on one
// file: what the user waits for against what the reader needs.
//
//   windowload_bench --file=FILE [Google Benchmark flags]
//   windowload_bench --smoke   (1 MiB of its own, each path once)
//
// Window: the real main window (offscreen unless QT_QPA_PLATFORM says
// otherwise) runs its Load command; this program answers the open dialog as
// a user would, typing the file's path into the dialog's name box and
// pressing Enter. Timed from that Enter to the first paint of the first list
// showing the loaded rows, and from the file's open (seen at the system-call
// seam) to the same paint, which leaves out the open dialog's teardown.
// Next to each such load, LoadTableFile on the same file, the reader the
// command runs, timed alone. Reported: the window path's throughput, the
// core's time, the ratios, how far the peak resident memory grew; at the
// end the medians of the repetitions.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "bench/processmemory.h"
#include "mainwindow/tform1.h"
#include "rtl/sys/syscalls.h"
#include "tests/support/faultinjection.h"
#include "table/tfunction.h"
#include "tablefile/tablereader.h"
#include "ui/application.h"
#include "ui/listbox.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kWindowBytesPerRepetition = std::int64_t{32} << 20;

// Answers the next open dialog with `path` as a user would, after looking
// at it: a dialog confirmed within a millisecond of opening waits for its
// folder listing as it closes, which no user sees. The moment of the Enter
// that confirms it is `confirmed`.
class DialogAnswer final {
public:
    explicit DialogAnswer(QString path) : path_(std::move(path))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(1);
    }

    Clock::time_point confirmed{};

private:
    // A user looks at the dialog at least this long; meanwhile it lists its
    // folder and the details of the entries (sizes, dates, icons).
    static constexpr auto kLook = std::chrono::milliseconds(200);

    void Poll()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        if (dialog != seen_) {
            seen_ = dialog;
            opened_ = Clock::now();
        }
        if (QApplication::activeWindow() != dialog) {
            dialog->activateWindow();
            return;
        }
        if (Clock::now() - opened_ < kLook) return;
        poll_.stop();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setFocus();
        name->setText(path_);
        confirmed = Clock::now();
        QTest::keyClick(name, Qt::Key_Return);
    }

    QString path_;
    QTimer poll_;
    QFileDialog* seen_ = nullptr;
    Clock::time_point opened_{};
};

// The moment the list is first painted holding `rows` items.
class ListShown final : public QObject {
public:
    ListShown(QListWidget& list, int rows, QEventLoop& loop) : list_(list), rows_(rows), loop_(loop)
    {
        list.viewport()->installEventFilter(this);
    }

    Clock::time_point shown{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && list_.count() == rows_ && shown == Clock::time_point{}) {
            shown = Clock::now();
            loop_.quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget& list_;
    int rows_;
    QEventLoop& loop_;
};

// When the load opened its file, on whichever thread: the dialog has been
// taken down by then (its folder watcher closed, which the kernel may take
// a while over) and the reading starts.
class FileOpened final {
public:
    FileOpened()
    {
        at_.store(Clock::time_point{});
        rtl::sys::ObserveCalls(&Observe);
    }
    ~FileOpened() { rtl::sys::ObserveCalls(nullptr); }

    Clock::time_point At() const { return at_.load(); }

private:
    static void Observe(rtl::sys::Call call)
    {
        Clock::time_point none{};
        if (call == rtl::sys::Call::Open) at_.compare_exchange_strong(none, Clock::now());
    }

    static inline std::atomic<Clock::time_point> at_{};
};

struct WindowTimes {
    double seconds = -1;     // from the Enter to the list showing the rows
    double fromOpen = -1;    // from the file's open to the same
};

// One load as the user sees it; the list is emptied first so that the
// refill shows.
WindowTimes WindowLoad(TForm1& form, const QString& path, int rows)
{
    form.Button4->click();
    QEventLoop loop;
    const ListShown list(*form.ListBox1, rows, loop);
    const DialogAnswer answer(path);
    const FileOpened opened;
    QTimer::singleShot(0, &form, [&form] { form.Button3->click(); });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(600'000);
    loop.exec();
    constexpr Clock::time_point never{};
    if (list.shown == never || answer.confirmed == never || opened.At() == never) return {};
    return {std::chrono::duration<double>(list.shown - answer.confirmed).count(),
            std::chrono::duration<double>(list.shown - opened.At()).count()};
}

std::int64_t CoreLoad(const std::string& path)
{
    tfunction table(kTableCapacity);
    if (LoadTableFile(path, table).end == LoadEnd::NotOpened) return -1;
    return table.Count();
}

double CoreSeconds(const std::string& path)
{
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(CoreLoad(path));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Memory {
    long before = 0;
    void Start()
    {
        bench::ResetPeakMemory();
        before = bench::StatusKiB("VmRSS");
    }
    void Report(benchmark::State& state) const
    {
        state.counters["rss_growth_KiB"] = static_cast<double>(bench::StatusKiB("VmHWM") - before);
        state.counters["peak_rss_KiB"] = static_cast<double>(bench::StatusKiB("VmHWM"));
    }
};

// Prints the console report, then the medians of the repetitions side by
// side.
class SideBySide final : public benchmark::ConsoleReporter {
public:
    explicit SideBySide(std::int64_t bytes) : ConsoleReporter(OO_Tabular), bytes_(bytes) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            windowMs_ = run.GetAdjustedRealTime();
            coreMs_ = run.counters.at("core_ms");
            ratio_ = run.counters.at("window_over_core");
            fromOpenRatio_ = run.counters.at("from_open_over_core");
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (ratio_ == 0) return;
        const auto megabytesPerSecond = [this](double ms) { return static_cast<double>(bytes_) / 1e3 / ms; };
        std::printf("median: core %.3f ms (%.0f MB/s), window path %.3f ms (%.0f MB/s), window / core %.3f, "
                    "from the file's open on / core %.3f\n",
                    coreMs_, megabytesPerSecond(coreMs_), windowMs_, megabytesPerSecond(windowMs_), ratio_,
                    fromOpenRatio_);
    }

private:
    std::int64_t bytes_;
    double windowMs_ = 0;
    double coreMs_ = 0;
    double ratio_ = 0;
    double fromOpenRatio_ = 0;
};

// Both paths once on a file of their own; each must keep the file's first
// 100 rows.
int Smoke(TForm1& form)
{
    const QTemporaryDir folder;
    const std::string file = folder.filePath(QStringLiteral("table.txt")).toStdString();
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 1; out.tellp() < 1024 * 1024; ++i) out << i << " 0 0\r\n";
    }
    const std::int64_t rows = CoreLoad(file);
    const double seconds = WindowLoad(form, QString::fromStdString(file), kTableCapacity).seconds;
    std::printf("core rows %lld, window %.3f ms, first row %s\n", static_cast<long long>(rows), seconds * 1e3,
                form.ListBox1->count() > 0 ? form.ListBox1->item(0)->text().toStdString().c_str() : "-");
    return rows == kTableCapacity && seconds >= 0 && form.ListBox1->item(0)->text() == QStringLiteral("1 - 0 - 0")
               ? 0
               : 1;
}

std::string_view OptionValue(std::string_view arg, std::string_view name)
{
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    std::string file;
    bool smoke = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (auto v = OptionValue(argv[i], "--file"); !v.empty()) file = v;
        else if (std::string_view(argv[i]) == "--smoke") smoke = true;
        else rest.push_back(argv[i]);
    }
    if (file.empty() && !smoke) {
        std::fprintf(stderr, "usage: %s --file=FILE [benchmark flags] | --smoke\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The smoke check lists no folder of the user's.
    const QTemporaryDir home;
    if (smoke) qputenv("HOME", QFile::encodeName(home.path()));

    ui::TApplication application(argc, argv);
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    if (smoke) return Smoke(form);

    const std::int64_t rows = CoreLoad(file);  // also warms the page cache
    if (rows < 0) {
        std::fprintf(stderr, "%s cannot be loaded\n", file.c_str());
        return 1;
    }
    const QString path = QString::fromStdString(file);
    // The first dialog lists the preset folder; later ones the file's.
    if (WindowLoad(form, path, static_cast<int>(rows)).seconds < 0) {
        std::fprintf(stderr, "the window did not show the rows of %s\n", file.c_str());
        return 1;
    }
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(file));

    // Each load through the window is paired with a core load right before
    // or after it (turn about), so that the machine's drift, which is large
    // on a shared one, touches both alike.
    benchmark::RegisterBenchmark("Load", [&form, &path, &file, rows, bytes](benchmark::State& state) {
        Memory memory;
        memory.Start();
        double windowSeconds = 0;
        double fromOpenSeconds = 0;
        double coreSeconds = 0;
        bool coreFirst = true;
        for (auto _ : state) {
            if (coreFirst) coreSeconds += CoreSeconds(file);
            const WindowTimes window = WindowLoad(form, path, static_cast<int>(rows));
            if (!coreFirst) coreSeconds += CoreSeconds(file);
            coreFirst = !coreFirst;
            if (window.seconds < 0) {
                state.SkipWithError("the window did not show the rows");
                break;
            }
            state.SetIterationTime(window.seconds);
            windowSeconds += window.seconds;
            fromOpenSeconds += window.fromOpen;
        }
        const auto loads = static_cast<double>(state.iterations());
        state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
        state.counters["core_ms"] = coreSeconds * 1e3 / loads;
        state.counters["window_over_core"] = windowSeconds / coreSeconds;
        state.counters["from_open_over_core"] = fromOpenSeconds / coreSeconds;
        memory.Report(state);
    })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        // Each load also waits for its dialog as a user would: a fixed
        // number per repetition, more for the small files, at least one of
        // each turn.
        ->Iterations(std::clamp<std::int64_t>(kWindowBytesPerRepetition / bytes, 2, 20));

    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;
    SideBySide reporter(bytes);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
