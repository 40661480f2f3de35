#pragma once

// File systems that users save to, mounted for one test: ext4 on a loop
// device, exFAT and NTFS through their FUSE drivers, and sshfs to an sshd of
// the test's own on the loopback address. Each test process first makes its
// mounts private, so that whatever it mounts goes away with it and no other
// process sees it. Where the machine cannot mount one (no loop devices, no
// /dev/fuse, no driver, no root), the fixture says why and the test skips.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tempfolder.h"

extern char** environ;

namespace testing_mounts {

struct CommandResult {
    int status = -1;  // the exit status, -1 when it did not run or was killed
    std::string output;
};

// Runs `argv` with its output (both streams) captured, and waits for it.
inline CommandResult Run(const std::vector<std::string>& argv, const std::string& log)
{
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    CommandResult result;
    if (spawned != 0) {
        result.output = argv[0] + ": " + std::strerror(spawned);
        return result;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = testing_files::ReadBytes(log);
    return result;
}

// Makes the mounts of this process its own (a mount namespace of its own,
// nothing propagated back). Empty on success, else why not.
inline std::string MakeMountsPrivate()
{
    static std::string why = [] {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts cannot be made private: ") + std::strerror(errno);
        return std::string();
    }();
    return why;
}

enum class Kind { Ext4, Exfat, Ntfs };

inline const char* NameOf(Kind kind)
{
    switch (kind) {
    case Kind::Ext4: return "ext4";
    case Kind::Exfat: return "exfat-fuse";
    case Kind::Ntfs: return "ntfs-3g";
    }
    return "?";
}

// A fresh file system in an image file, mounted on a folder of its own
// through a loop device, and unmounted again at the end.
class ImageMount final {
public:
    ImageMount(const testing_files::TempFolder& base, Kind kind) : kind_(kind)
    {
        image_ = base / "image";
        path_ = base / "mnt";
        const std::string log = base / "command.log";
        if (const std::string why = MakeMountsPrivate(); !why.empty()) {
            error_ = why;
            return;
        }
        if (::access("/dev/loop-control", F_OK) != 0) {
            error_ = "no loop devices here";
            return;
        }
        if (kind != Kind::Ext4 && ::access("/dev/fuse", F_OK) != 0) {
            error_ = "no /dev/fuse here";
            return;
        }
        ::mkdir(path_.c_str(), 0755);
        const int image = ::open(image_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool sized = image >= 0 && ::ftruncate(image, 32 << 20) == 0;
        if (image >= 0) ::close(image);
        if (!sized) {
            error_ = "cannot make the image";
            return;
        }
        const CommandResult made = Run(MakeCommand(), log);
        if (made.status != 0) {
            error_ = std::string("cannot make ") + NameOf(kind) + ": " + made.output;
            return;
        }
        const CommandResult mounted = Run({"mount", "-t", NameOf(kind_), "-o", "loop", image_, path_}, log);
        if (mounted.status != 0) {
            error_ = std::string("cannot mount ") + NameOf(kind) + ": " + mounted.output;
            return;
        }
        mounted_ = true;
        ::chmod(path_.c_str(), 0755);
    }
    ~ImageMount()
    {
        if (mounted_) Run({"umount", path_}, image_ + ".umount.log");
    }
    ImageMount(const ImageMount&) = delete;
    ImageMount& operator=(const ImageMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    std::vector<std::string> MakeCommand() const
    {
        switch (kind_) {
        case Kind::Ext4: return {"mkfs.ext4", "-q", "-F", image_};
        case Kind::Exfat: return {"mkfs.exfat", image_};
        case Kind::Ntfs: return {"mkntfs", "-F", "-f", "-q", image_};
        }
        return {};
    }
    Kind kind_;
    std::string image_;
    std::string path_;
    bool mounted_ = false;
    std::string error_;
};

// A port on the loopback address that nothing listens on just now.
inline int FreeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = -1;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

inline bool Listening(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

// A folder served by an sshd of the test's own on 127.0.0.1 and mounted
// through sshfs, as root with a key made for the test. Server() is the
// folder as the server sees it, Path() the mount.
class SshfsMount final {
public:
    explicit SshfsMount(const testing_files::TempFolder& base)
    {
        server_ = base / "server";
        path_ = base / "mnt";
        const std::string keys = base / "keys";
        const std::string log = base / "command.log";
        if (const std::string why = MakeMountsPrivate(); !why.empty()) {
            error_ = why;
            return;
        }
        if (::access("/dev/fuse", F_OK) != 0) {
            error_ = "no /dev/fuse here";
            return;
        }
        if (::access("/usr/sbin/sshd", X_OK) != 0) {
            error_ = "no sshd here";
            return;
        }
        ::mkdir(server_.c_str(), 0755);
        ::mkdir(path_.c_str(), 0755);
        ::mkdir(keys.c_str(), 0700);
        ::mkdir("/run/sshd", 0755);  // sshd's own empty folder for its unprivileged part
        for (const char* key : {"host", "user"}) {
            const CommandResult made =
                Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", keys + "/" + key}, log);
            if (made.status != 0) {
                error_ = "cannot make a key: " + made.output;
                return;
            }
        }
        const int port = FreeLoopbackPort();
        const std::string config = keys + "/sshd_config";
        std::ofstream(config) << "ListenAddress 127.0.0.1\nPort " << port << "\nHostKey " << keys
                              << "/host\nAuthorizedKeysFile " << keys << "/user.pub\nPidFile none\n"
                              << "StrictModes no\nUsePAM no\nPermitRootLogin prohibit-password\n"
                              << "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                              << "Subsystem sftp internal-sftp\nLogLevel ERROR\n";
        if (!StartServer(config, keys + "/sshd.log")) return;
        for (int poll = 0; poll < 200 && !Listening(port); ++poll)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!Listening(port)) {
            error_ = "sshd does not listen: " + testing_files::ReadBytes(keys + "/sshd.log");
            return;
        }
        const CommandResult mounted =
            Run({"sshfs", "-p", std::to_string(port), "-o",
                 "IdentityFile=" + keys + "/user,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                 "BatchMode=yes,LogLevel=ERROR",
                 "root@127.0.0.1:" + server_, path_},
                log);
        if (mounted.status != 0) {
            error_ = "cannot mount sshfs: " + mounted.output;
            return;
        }
        mounted_ = true;
    }
    ~SshfsMount()
    {
        if (mounted_) Run({"fusermount3", "-u", path_}, server_ + ".umount.log");
        if (sshd_ > 0) {
            ::kill(sshd_, SIGTERM);
            while (::waitpid(sshd_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    SshfsMount(const SshfsMount&) = delete;
    SshfsMount& operator=(const SshfsMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }
    const std::string& Server() const { return server_; }

private:
    bool StartServer(const std::string& config, const std::string& log)
    {
        const std::vector<std::string> argv = {"/usr/sbin/sshd", "-D", "-e", "-f", config};
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int spawned = posix_spawn(&sshd_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned == 0) return true;
        sshd_ = -1;
        error_ = std::string("cannot start sshd: ") + std::strerror(spawned);
        return false;
    }

    std::string server_;
    std::string path_;
    pid_t sshd_ = -1;
    bool mounted_ = false;
    std::string error_;
};

}  // namespace testing_mounts
