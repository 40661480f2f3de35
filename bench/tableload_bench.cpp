// Load speed and memory of the table file reader.
//
// Generates table files of 1, 64 and 256 MiB in a temporary folder and loads
// each through LoadTableFile, the code the Load command runs, on each of its
// paths (scalar, SSE2, AVX2), next to two baselines on the same file:
// fscanf("%d") in a loop, and a tight scalar parser that only sums the
// numbers. Reports throughput and the peak resident memory of each run.
//
// Whole-process use, e.g. under /usr/bin/time -v or hyperfine:
//   tableload_bench --generate=FILE --mib=N
//   tableload_bench --load=FILE [--parser=tablefile|scalar|sse2|avx2|fscanf|tight]
//   tableload_bench --smoke    (1 MiB, every parser once, results compared)
// bench/tableload.sh runs the whole table of sizes and parsers that way.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/processmemory.h"
#include "rtl/base/exception.h"
#include "rtl/numbers/inttostr.h"
#include "rtl/base/ioerror.h"
#include "tablefile/scanpath.h"
#include "table/tfunction.h"
#include "tablefile/tablereader.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Deterministic rows: numbers of every length from 1 to 10 digits, either sign.
void GenerateTableFile(const std::string& path, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&state] {
        state += 0x9E3779B97F4A7C15u;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    };
    static constexpr std::uint32_t kLimits[] = {10u,      100u,      1000u,      10000u,      100000u,
                                                1000000u, 10000000u, 100000000u, 1000000000u, 2147483648u};
    std::string chunk;
    std::size_t written = 0;
    char number[rtl::kMaxDecimalLength];
    while (written < size) {
        chunk.clear();
        while (chunk.size() < kMiB && written + chunk.size() < size) {
            for (int column = 0; column < 3; ++column) {
                const std::uint64_t bits = next();
                const std::uint32_t magnitude = static_cast<std::uint32_t>(bits >> 32) % kLimits[bits % 10];
                const bool negative = (bits >> 8) & 1;
                const auto value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
                chunk.append(number, rtl::FormatDecimal(value, number));
                chunk += column < 2 ? " " : "\r\n";
            }
        }
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        written += chunk.size();
    }
}

// The code under test: a whole load as the Load command runs it, on the
// fastest path; the result is the rows kept.
std::int64_t LoadWithTableFile(const std::string& path)
{
    tfunction table(kTableCapacity);
    const LoadOutcome outcome = LoadTableFile(path, table);
    if (outcome.end == LoadEnd::NotOpened) return -1;
    if (outcome.end != LoadEnd::Finished) throw std::runtime_error(rtl::InOutErrorMessage(outcome.code));
    return table.Count();
}

// The same load on a chosen path; the result is the rows kept.
template <tablefile::ScanPath path>
std::int64_t LoadOnPath(const std::string& file)
{
    if (!tablefile::ScanPathSupported(path)) return -1;  // no figures for a path this CPU lacks
    tfunction table(kTableCapacity);
    LoadOptions options;
    options.path = path;
    const LoadOutcome outcome = LoadTableFile(file, table, options);
    if (outcome.end != LoadEnd::Finished) throw std::runtime_error(rtl::InOutErrorMessage(outcome.code));
    return table.Count();
}

std::int64_t SumWithFscanf(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return -1;
    std::int64_t sum = 0;
    int value;
    while (std::fscanf(file, "%d", &value) == 1) sum += value;
    std::fclose(file);
    return sum;
}

// Baseline: skip bytes up to 0x20, optional sign, digits, one range check per
// token; 64 KiB reads, the unfinished token at a block's end carried over.
std::int64_t SumWithTightParser(const std::string& path)
{
    constexpr std::size_t kBlock = 64 * 1024;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    std::vector<unsigned char> buffer(kBlock + 64);
    std::size_t carried = 0;
    std::int64_t sum = 0;
    bool done = false;
    while (!done) {
        const ssize_t n = ::read(fd, buffer.data() + carried, kBlock);
        std::size_t size = carried + static_cast<std::size_t>(n > 0 ? n : 0);
        done = n <= 0;
        if (done) buffer[size++] = ' ';
        // Work up to the last blank; what follows it is carried over.
        std::size_t last = size;
        while (last > 0 && buffer[last - 1] > 0x20) --last;
        const unsigned char* p = buffer.data();
        const unsigned char* const stop = buffer.data() + last;
        for (;;) {
            while (p < stop && *p <= 0x20) ++p;
            if (p >= stop) break;
            const bool negative = *p == '-';
            p += (*p == '-') | (*p == '+');
            std::uint64_t magnitude = 0;
            for (unsigned d; (d = static_cast<unsigned>(*p) - '0') < 10; ++p) magnitude = magnitude * 10 + d;
            if (magnitude <= 2147483647u + negative)
                sum += negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
            while (*p > 0x20) ++p;
        }
        carried = size - last;
        std::memmove(buffer.data(), buffer.data() + last, carried);
    }
    ::close(fd);
    return sum;
}

using Parser = std::int64_t (*)(const std::string&);

const std::map<std::string, Parser, std::less<>> kParsers = {
    {"tablefile", LoadWithTableFile},
    {"scalar", LoadOnPath<tablefile::ScanPath::Scalar>},
    {"sse2", LoadOnPath<tablefile::ScanPath::Sse2>},
    {"avx2", LoadOnPath<tablefile::ScanPath::Avx2>},
    {"fscanf", SumWithFscanf},
    {"tight", SumWithTightParser},
};

// Generated files, made on first use and removed at exit.
class Files final {
public:
    ~Files()
    {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    const std::string& Of(std::size_t mib)
    {
        auto found = paths_.find(mib);
        if (found != paths_.end()) return found->second;
        if (folder_.empty()) {
            const char* base = std::getenv("TMPDIR");
            std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                                  "/virmeta-bench-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
            folder_ = pattern;
        }
        const std::string path = folder_ + "/table-" + std::to_string(mib) + "MiB.txt";
        GenerateTableFile(path, mib * kMiB);
        return paths_[mib] = path;
    }

private:
    std::string folder_;
    std::map<std::size_t, std::string> paths_;
};

Files& GeneratedFiles()
{
    static Files files;
    return files;
}

void RunLoad(benchmark::State& state, Parser parser, std::size_t mib)
{
    const std::string& path = GeneratedFiles().Of(mib);
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    parser(path);  // warm the page cache
    bench::ResetPeakMemory();
    const long before = bench::StatusKiB("VmRSS");
    for (auto _ : state) benchmark::DoNotOptimize(parser(path));
    state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
    state.counters["peak_rss_KiB"] = static_cast<double>(bench::StatusKiB("VmHWM"));
    state.counters["rss_growth_KiB"] = static_cast<double>(bench::StatusKiB("VmHWM") - before);
}

void RegisterLoads()
{
    for (std::size_t mib : {std::size_t{1}, std::size_t{64}, std::size_t{256}}) {
        for (const char* name : {"scalar", "sse2", "avx2", "tight", "fscanf"}) {
            const Parser parser = kParsers.find(name)->second;
            benchmark::RegisterBenchmark(("Load/" + std::string(name) + "/" + std::to_string(mib) + "MiB").c_str(),
                                         [parser, mib](benchmark::State& state) { RunLoad(state, parser, mib); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

std::string_view OptionValue(std::string_view arg, std::string_view name)
{
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    return {};
}

int LoadOnce(const std::string& path, const std::string& parserName)
{
    const auto parser = kParsers.find(parserName);
    if (parser == kParsers.end()) {
        std::fprintf(stderr, "unknown parser %s (tablefile, scalar, sse2, avx2, fscanf, tight)\n",
                     parserName.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::int64_t result = 0;
    try {
        result = parser->second(path);
    } catch (const rtl::Exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::printf("%s %s: result %lld, %.1f MB in %.3f s, %.0f MB/s, peak RSS %ld KiB\n", parserName.c_str(),
                path.c_str(), static_cast<long long>(result), mb, elapsed.count(), mb / elapsed.count(),
                bench::StatusKiB("VmHWM"));
    return result < 0 ? 1 : 0;
}

// Every parser once on a small file; the two sums must agree and every
// path must keep the same 100 rows.
int Smoke()
{
    const std::string& path = GeneratedFiles().Of(1);
    const std::int64_t rows = LoadWithTableFile(path);
    const std::int64_t tight = SumWithTightParser(path);
    const std::int64_t scanned = SumWithFscanf(path);
    std::printf("rows %lld, tight sum %lld, fscanf sum %lld\n", static_cast<long long>(rows),
                static_cast<long long>(tight), static_cast<long long>(scanned));
    bool same = true;
    for (tablefile::ScanPath path_ : tablefile::SupportedScanPaths()) {
        tfunction table(kTableCapacity);
        LoadOptions options;
        options.path = path_;
        const LoadOutcome outcome = LoadTableFile(path, table, options);
        std::printf("%s path: %d rows, ended at %llu\n", std::string(tablefile::ScanPathName(path_)).c_str(),
                    table.Count(), static_cast<unsigned long long>(outcome.position));
        same = same && outcome.end == LoadEnd::Finished && table.Count() == rows &&
               outcome.position == std::filesystem::file_size(path);
    }
    return rows == kTableCapacity && tight == scanned && same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string load, parser = "tablefile", generate;
    std::size_t mib = 0;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (auto v = OptionValue(arg, "--load"); !v.empty()) load = v;
        else if (auto v = OptionValue(arg, "--parser"); !v.empty()) parser = v;
        else if (auto v = OptionValue(arg, "--generate"); !v.empty()) generate = v;
        else if (auto v = OptionValue(arg, "--mib"); !v.empty()) mib = std::stoul(std::string(v));
        else if (arg == "--smoke") return Smoke();
        else rest.push_back(argv[i]);
    }
    if (!generate.empty()) {
        GenerateTableFile(generate, (mib == 0 ? 1 : mib) * kMiB);
        return 0;
    }
    if (!load.empty()) return LoadOnce(load, parser);

    RegisterLoads();
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
