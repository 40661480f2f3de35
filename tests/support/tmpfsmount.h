#pragma once

// A small tmpfs mounted over a folder for one test (a full disk, no inodes
// left), unmounted again at the end.

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace testing_files {

class TmpfsMount final {
public:
    // Mounts with `options` ("size=64k", "nr_inodes=16", ...) over `folder`.
    TmpfsMount(std::string folder, const std::string& options) : folder_(std::move(folder))
    {
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted_ = true;
        else
            error_ = std::strerror(errno);
    }
    ~TmpfsMount()
    {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return mounted_; }
    // Why the mount failed.
    const std::string& Error() const { return error_; }

private:
    std::string folder_;
    bool mounted_ = false;
    std::string error_;
};

}  // namespace testing_files
