// Times programs from exec to the first map of a top-level window on the X
// server of $DISPLAY, as a desktop sees the start-up: an X client of its own
// watches the root window, starts each program in turn, and ends it once its
// window is mapped. The programs are alternated run by run, so that the
// machine's drift touches them alike, and each run's ratio to the last
// program's (the yardstick's) run next to it is reported with the times. Peak resident memory
// is read from /proc at the map.
//
// Usage: firstmap_bench RUNS PROGRAM...
// Run it on an X server without a window manager, which would map a frame
// of its own first.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/processmemory.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double milliseconds;
    double peakMiB;
};

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// VmHWM of `pid`, in MiB; 0 when it cannot be read.
double PeakMiB(pid_t pid)
{
    const long kib = bench::StatusKiB("VmHWM", "/proc/" + std::to_string(pid) + "/status");
    return kib > 0 ? static_cast<double>(kib) / 1024.0 : 0;
}

// Waits for the map of a new top-level window that is not override-redirect
// (a tooltip or a menu is not the program's window). False when the
// connection breaks.
bool WaitForMap(xcb_connection_t* connection)
{
    for (;;) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(connection),
                                                                                 &std::free);
        if (event == nullptr) return false;
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        if (map->override_redirect == 0) return true;
    }
}

std::optional<Run> TimeOne(xcb_connection_t* connection, const std::string& program)
{
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return std::nullopt;
    const bool mapped = WaitForMap(connection);
    const Clock::time_point end = Clock::now();
    const double peak = PeakMiB(pid);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (!mapped) return std::nullopt;
    return Run{std::chrono::duration<double, std::milli>(end - start).count(), peak};
}

// The program's file name, for the table.
std::string Name(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: firstmap_bench RUNS PROGRAM...\n", stderr);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<std::string> programs(argv + 2, argv + argc);
    Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0) {
        std::fputs("firstmap_bench: cannot open the display\n", stderr);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection.get(), screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection.get());

    // Warm the page cache and Qt's caches, unmeasured.
    for (const std::string& program : programs) TimeOne(connection.get(), program);

    std::vector<std::vector<Run>> results(programs.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            // Alternate the order too, so that neither always comes first.
            const std::size_t which = run % 2 == 0 ? i : programs.size() - 1 - i;
            const std::optional<Run> result = TimeOne(connection.get(), programs[which]);
            if (!result) {
                std::fprintf(stderr, "firstmap_bench: %s mapped no window\n", programs[which].c_str());
                return 1;
            }
            results[which].push_back(*result);
        }
    }

    std::printf("%-30s %10s %10s %10s %12s\n", "program", "median ms", "min ms", "max ms", "peak MiB");
    std::vector<double> medianMs;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::vector<double> times, peaks;
        for (const Run& r : results[i]) {
            times.push_back(r.milliseconds);
            peaks.push_back(r.peakMiB);
        }
        medianMs.push_back(Median(times));
        std::printf("%-30s %10.1f %10.1f %10.1f %12.1f\n", Name(programs[i]).c_str(), medianMs.back(),
                    *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
                    Median(peaks));
    }
    // Ratios to the last program, the yardstick, run by run.
    const std::size_t base = programs.size() - 1;
    for (std::size_t i = 0; i < base; ++i) {
        std::vector<double> ratios, memory;
        for (int run = 0; run < runs; ++run) {
            ratios.push_back(results[i][run].milliseconds / results[base][run].milliseconds);
            memory.push_back(results[i][run].peakMiB / results[base][run].peakMiB);
        }
        std::vector<double> sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%s / %s: time ratio median %.3f (quartiles %.3f to %.3f), ratio of medians %.3f, memory %.3f\n",
                    Name(programs[i]).c_str(), Name(programs[base]).c_str(), Median(ratios), sorted[sorted.size() / 4],
                    sorted[sorted.size() * 3 / 4], medianMs[i] / medianMs[base], Median(memory));
    }
    return 0;
}
