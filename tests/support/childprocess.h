#pragma once

// Runs a piece of a test in a child process, as an ordinary user when asked,
// and hands its result back to the test through a pipe.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

namespace testing_files {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

struct ChildResult {
    std::optional<int> value;  // nullopt: the child did not report
    std::string failure;       // why it did not
};

// Forks; the child drops root for `user` (with `group` and no supplementary
// groups) when given, sets the umask to 022, runs `work` and reports what it
// returns. The child never returns into the test.
inline ChildResult RunInChild(const std::function<int()>& work, std::optional<uid_t> user = std::nullopt,
                              gid_t group = kNoGroup)
{
    int channel[2];
    if (::pipe(channel) != 0) return {std::nullopt, "pipe failed"};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {std::nullopt, "fork failed"};
    }
    if (child == 0) {
        ::close(channel[0]);
        if (user && (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
                     ::setresuid(*user, *user, *user) != 0))
            ::_exit(2);
        ::umask(022);
        const int value = work();
        const bool sent = ::write(channel[1], &value, sizeof value) == static_cast<ssize_t>(sizeof value);
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    int value = 0;
    ssize_t got;
    do got = ::read(channel[0], &value, sizeof value);
    while (got < 0 && errno == EINTR);
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) return {std::nullopt, "child killed by signal " + std::to_string(WTERMSIG(status))};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {std::nullopt, WEXITSTATUS(status) == 2 ? "child could not drop root"
                                                      : "child exited with " + std::to_string(WEXITSTATUS(status))};
    if (got != static_cast<ssize_t>(sizeof value)) return {std::nullopt, "child sent no result"};
    return {value, ""};
}

}  // namespace testing_files
