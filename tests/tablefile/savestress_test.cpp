// Saves killed at many moments, and two saves of one file at once (the
// second started at any moment of the first), on ext4
// and over sshfs: what the file holds afterwards. Each case prints its
// counts; VIRMETA_SAVE_ROUNDS sets how many rounds it runs (the default
// keeps the suite short).

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "table/tfunction.h"
#include "tablefile/tablereader.h"
#include "tablefile/tablewriter.h"
#include "tests/support/tempfolder.h"
#include "tests/support/mounts.h"
#include "tests/support/rows.h"

namespace {

using testing_files::ReadBytes;
using testing_files::TempFolder;
using testing_files::WriteBytes;
using testing_mounts::ImageMount;
using testing_mounts::Kind;
using testing_mounts::SshfsMount;
using testing_rows::RowsOf;

enum class Mount { Ext4, Sshfs };

int Rounds(int otherwise)
{
    const char* rounds = std::getenv("VIRMETA_SAVE_ROUNDS");
    return rounds != nullptr && std::atoi(rounds) > 0 ? std::atoi(rounds) : otherwise;
}

// A full table whose text tells the saver apart: 100 rows, 21 blocks.
std::unique_ptr<tfunction> TableOfSaver(int saver)
{
    testing_rows::Rows rows;
    for (int i = 0; i < 100; ++i) rows.push_back({saver, i, -1000000 * saver});
    return testing_rows::TableOf(rows);
}

// Saves `table` to `path` in a child and hands back its pid; the child ends
// with 0 once saved, else with the box's code (250 for a code of 250 and up).
// With `readyPipe`, the save waits for a byte there and then `delayUs`.
// With `endPipe`, a save that ended writes there when it ended (steady
// clock, nanoseconds), as soon as it has.
pid_t StartSave(const std::string& path, const tfunction& table, int readyPipe = -1, long delayUs = 0,
                int endPipe = -1)
{
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (readyPipe >= 0) {
        char go;
        if (::read(readyPipe, &go, 1) != 1) ::_exit(254);
        const timespec pause{0, delayUs * 1000};
        ::nanosleep(&pause, nullptr);
    }
    const int code = SaveTableFile(path, table).code;
    if (code == 0 && endPipe >= 0) {
        const long long ended = std::chrono::steady_clock::now().time_since_epoch().count();
        if (::write(endPipe, &ended, sizeof ended) != sizeof ended) ::_exit(253);
    }
    ::_exit(code >= 0 && code < 250 ? code : 250);
}

int Wait(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// How long a save of `table` over `path` takes here, in microseconds.
long long SaveTime(const std::string& path, const tfunction& table)
{
    const int timed = 5;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < timed; ++i) EXPECT_EQ(Wait(StartSave(path, table)), 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count() /
           timed;
}

class SaveStress : public testing::TestWithParam<Mount> {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount";
        if (GetParam() == Mount::Ext4) {
            image_.emplace(base_, Kind::Ext4);
            if (!image_->Mounted()) GTEST_SKIP() << image_->Error();
            folder_ = image_->Path();
        } else {
            sshfs_.emplace(base_);
            if (!sshfs_->Mounted()) GTEST_SKIP() << sshfs_->Error();
            folder_ = sshfs_->Path();
        }
        path_ = folder_ + "/t.txt";
    }

    // Names beside the file (a hidden new file left by a killed save).
    std::set<std::string> Leftovers() const
    {
        std::set<std::string> names = TempFolder::NamesIn(folder_);
        names.erase("t.txt");
        names.erase("lost+found");
        return names;
    }

    void RemoveLeftovers() const
    {
        for (const std::string& name : Leftovers()) ::unlink((folder_ + "/" + name).c_str());
    }

    TempFolder base_;
    std::optional<ImageMount> image_;
    std::optional<SshfsMount> sshfs_;
    std::string folder_;
    std::string path_;
};

// A save killed at any moment leaves the old file or the new one, whole;
// written in place (sshfs), the old one or a part of the new one. A hidden
// new file may be left only by a kill in the instant before the rename.
TEST_P(SaveStress, KilledSaveLeavesTheOldFileOrTheNewOne)
{
    const auto oldTable = TableOfSaver(1);
    const auto newTable = TableOfSaver(2);
    const std::string oldText = FormatTableText(*oldTable);
    const std::string newText = FormatTableText(*newTable);

    // Kills spread over the time a save takes here.
    WriteBytes(path_, oldText);
    const long long saveTime = SaveTime(path_, *newTable);
    std::mt19937 random(14);
    std::uniform_int_distribution<long long> moment(0, saveTime * 3 / 2);
    int old = 0, whole = 0, part = 0, other = 0, left = 0, finished = 0;
    const int rounds = Rounds(60);
    for (int round = 0; round < rounds; ++round) {
        WriteBytes(path_, oldText);
        const pid_t saver = StartSave(path_, *newTable);
        const timespec pause{0, static_cast<long>(moment(random) * 1000)};
        ::nanosleep(&pause, nullptr);
        ::kill(saver, SIGKILL);
        if (Wait(saver) == 0) ++finished;
        const std::string text = ReadBytes(path_);
        if (text == oldText) {
            ++old;
        } else if (text == newText) {
            ++whole;
        } else if (newText.compare(0, text.size(), text) == 0) {
            ++part;
        } else {
            ++other;
        }
        if (!Leftovers().empty()) ++left;
        RemoveLeftovers();
    }
    std::cout << "kills on " << (GetParam() == Mount::Ext4 ? "ext4" : "sshfs") << ": " << rounds
              << " (save " << saveTime << " us; finished before the kill " << finished << "): old " << old << ", new whole " << whole
              << ", new cut short " << part << ", other " << other << ", hidden new file left " << left << "\n";
    EXPECT_EQ(other, 0) << "a file that is neither old nor new";
    if (GetParam() == Mount::Ext4) {
        EXPECT_EQ(part, 0) << "replaced by rename, a file is never cut short";
    }
}

// Two saves of one file at once, and a load meanwhile: when both end saved,
// the file holds the rows of the one that ended last; a save held off by the
// other's lock says so; the load finds the file every time.
TEST_P(SaveStress, TwoSavesAtOnceLoseNoRowsSilently)
{
    const auto tables = std::array{TableOfSaver(1), TableOfSaver(2)};
    const std::array texts = {FormatTableText(*tables[0]), FormatTableText(*tables[1])};
    WriteBytes(path_, texts[0]);
    const long long saveTime = SaveTime(path_, *tables[0]);
    std::mt19937 random(14);
    std::uniform_int_distribution<long> moment(0, static_cast<long>(saveTime * 3 / 2));
    int bothSaved = 0, oneRefused = 0, bothRefused = 0, lost = 0, missing = 0, torn = 0, loads = 0;
    const int rounds = Rounds(60);
    for (int round = 0; round < rounds; ++round) {
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::array<std::array<int, 2>, 2> endPipes{};
        for (auto& endPipe : endPipes) ASSERT_EQ(::pipe(endPipe.data()), 0);
        const std::array<pid_t, 2> savers{StartSave(path_, *tables[0], go[0], 0, endPipes[0][1]),
                                          StartSave(path_, *tables[1], go[0], moment(random), endPipes[1][1])};
        ::close(go[0]);
        for (auto& endPipe : endPipes) ::close(endPipe[1]);
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        ::close(go[1]);
        // A load in the meantime: the file is there, whole (or held by a save).
        const timespec pause{0, moment(random) * 1000};
        ::nanosleep(&pause, nullptr);
        {
            tfunction loaded(kTableCapacity);
            const LoadOutcome outcome = LoadTableFile(path_, loaded);
            ++loads;
            if (outcome.end == LoadEnd::NotOpened && outcome.code == 2) ++missing;
            if (outcome.end != LoadEnd::NotOpened && RowsOf(loaded) != RowsOf(*tables[0]) &&
                RowsOf(loaded) != RowsOf(*tables[1]))
                ++torn;
        }
        std::array<int, 2> results{};
        // When each save ended, as the save itself saw it: the order in
        // which this process learns of their ends is the scheduler's.
        std::array<long long, 2> ends{};
        for (int index = 0; index < 2; ++index) {
            results[index] = Wait(savers[index]);
            if (results[index] == 0) {
                ASSERT_EQ(::read(endPipes[index][0], &ends[index], sizeof ends[index]),
                          static_cast<ssize_t>(sizeof ends[index]));
            }
            ::close(endPipes[index][0]);
        }
        const int saved = (results[0] == 0) + (results[1] == 0);
        if (saved == 2) {
            ++bothSaved;
            const int last = ends[0] > ends[1] ? 0 : 1;
            if (ReadBytes(path_) != texts[last]) ++lost;
        } else if (saved == 1) {
            ++oneRefused;
            EXPECT_EQ(results[results[0] == 0 ? 1 : 0], 5) << "the refused save shows File access denied";
            if (ReadBytes(path_) != texts[results[0] == 0 ? 0 : 1]) ++lost;
        } else {
            ++bothRefused;
        }
    }
    std::cout << "two savers on " << (GetParam() == Mount::Ext4 ? "ext4" : "sshfs") << ": " << rounds
              << " rounds (save " << saveTime << " us): both saved " << bothSaved << ", one refused with the box " << oneRefused
              << ", both refused " << bothRefused << ", rows lost without a word " << lost << "; loads " << loads
              << ", no file found " << missing << ", torn " << torn << "\n";
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_TRUE(Leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SaveStress, testing::Values(Mount::Ext4, Mount::Sshfs),
                         [](const auto& info) { return info.param == Mount::Ext4 ? "Ext4" : "Sshfs"; });

}  // namespace
