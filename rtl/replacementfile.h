#pragma once

// The new file that takes an existing file's place by rename.
//
// It is made in the target's folder, unnamed where the file system allows it
// (O_TMPFILE), so that a killed save leaves nothing in the folder; elsewhere
// under a hidden name of its own. Before any byte goes in it takes on
// everything the target has that a rename would otherwise lose: owner,
// group, mode, ACLs and extended attributes. Commit gives an unnamed file its
// name only just before the rename, and syncs the folder after it.

#include <sys/stat.h>

#include <string>

namespace rtl {

class ReplacementFile final {
public:
    ReplacementFile() = default;
    ~ReplacementFile() { Abandon(); }

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Makes the new file for the regular file open as `target`, reached by
    // `path` (symbolic links are followed), with `status` its fstat. False,
    // with nothing left behind, when the folder takes no new file or the new
    // file cannot carry the target's owner, group, mode, ACLs or extended
    // attributes.
    bool Create(const std::string& path, int target, const struct stat& status);

    // Where the bytes go; -1 when nothing was created.
    int Fd() const noexcept { return fd_; }

    // Flushes the new file to disk, closes it, renames it over the target and
    // syncs the folder. Returns 0, or the errno of the step that failed. A
    // failure before the rename removes the new file and leaves the target
    // as it was; a failed folder sync comes after the target was replaced.
    int Commit();

    // Closes and removes the new file; the target stays as it was.
    void Abandon() noexcept;

private:
    bool MakeUnnamed();
    bool MakeNamed();
    bool TakeIdentity(int target, const struct stat& status);
    bool LinkIn();
    // A hidden name for the new file, different at every call.
    std::string FreshName() const;
    int Fail() noexcept;

    int folder_ = -1;
    int fd_ = -1;
    std::string name_;      // the target's name in the folder
    std::string tempName_;  // the new file's name while it has one
};

}  // namespace rtl
