#pragma once

// The new file that takes an existing file's place by rename.
//
// It is made in the target's folder, unnamed where the file system allows it
// (O_TMPFILE), so that a killed save leaves nothing in the folder; elsewhere
// under a hidden name of its own. It is made only where a rename can replace
// the target and keep what it is: not over a file mounted on its name (a bind
// mount), not in a folder that refuses renames (append-only or immutable),
// not on a FUSE file system without a local disk (sshfs), whose files have
// state that cannot be seen from here (the server's attributes, ACLs and
// hard links). Before any byte goes in it takes on everything the target has
// that a rename would otherwise lose: owner, group, mode, ACLs, extended
// attributes, the inode flags that chattr(1) sets and NTFS's DOS attributes.
// Seal gives an unnamed file its name and closes it; Rename then puts it in
// the target's place and syncs the folder.

#include <sys/stat.h>

#include <string>

#include "rtl/sys/uniquefd.h"

namespace rtl {

class ReplacementFile final {
public:
    ReplacementFile() = default;
    ~ReplacementFile() { Abandon(); }

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Makes the new file for the regular file open as `target`, reached by
    // `path` (symbolic links are followed), with `status` its fstat. False,
    // with nothing left behind, when a rename could not replace the target
    // (see above), the folder takes no new file, or the new file cannot
    // carry what the target has.
    bool Create(const std::string& path, int target, const struct stat& status);

    // Where the bytes go; -1 when nothing was created.
    int Fd() const noexcept { return fd_.Get(); }

    // Flushes the new file to disk, gives it its name and closes it, so that
    // no file of the save is open at the rename. Returns 0, or the code
    // (rtl/base/ioerror.h) of the step that failed; a failure removes the
    // new file.
    int Seal();

    // Renames the sealed file over the target and syncs the folder. Returns
    // 0, or the code of the step that failed. A failed rename removes the
    // new file and leaves the target as it was; a failed folder sync comes
    // after the target was replaced.
    int Rename();

    // Closes and removes the new file; the target stays as it was.
    void Abandon() noexcept;

private:
    bool RenameCanReplace(int target, const struct stat& status);
    bool MakeUnnamed();
    bool MakeNamed();
    bool TakeIdentity(int target, const struct stat& status);
    bool CarryInodeFlags(int target);
    bool CarryDosAttributes(int target);
    bool LinkIn();
    // A hidden name for the new file, different at every call.
    std::string FreshName() const;
    // Removes the new file; the code of the errno that the failed step left.
    int Fail() noexcept;

    sys::UniqueFd folder_;
    sys::UniqueFd fd_;
    std::string name_;      // the target's name in the folder
    std::string tempName_;  // the new file's name while it has one
};

}  // namespace rtl
