/*
 * Checks how system errors become program error codes, and how those codes become messages. One
 * table goes from code to text, through both InOutErrorMessage and the EInOutError that
 * MakeInOutError builds. Two more go from errno to code, one for calls in general and one for a
 * failed open, and share the ErrnoCase row type. The last test joins both halves, from errno to
 * message.
 */
#include "rtl/base/ioerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

struct MessageCase {
    const char* name;
    int code;
    std::string message;
};

class InOutErrorMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(InOutErrorMessageTest, CarriesCodeAndMessage)
{
    const rtl::EInOutError error = rtl::MakeInOutError(GetParam().code);
    EXPECT_EQ(error.ErrorCode, GetParam().code);
    EXPECT_EQ(error.Message(), GetParam().message);
    EXPECT_EQ(rtl::InOutErrorMessage(GetParam().code), GetParam().message);
}

// Codes with no text of their own fall back to "I/O error " and the number. Rows such as 6, 99 and
// 107 sit next to named codes, so a range check in place of exact matches would show.
const MessageCase kMessages[] = {
    {"FileNotFound", 2, "File not found"},
    {"InvalidFilename", 3, "Invalid filename"},
    {"TooManyOpenFiles", 4, "Too many open files"},
    {"AccessDenied", 5, "File access denied"},
    {"ReadBeyondEnd", 100, "Read beyond end of file"},
    {"DiskFull", 101, "Disk full"},
    {"InvalidNumber", 106, "Invalid numeric input"},
    {"Zero", 0, "I/O error 0"},
    {"One", 1, "I/O error 1"},
    {"BetweenNamedCodes", 6, "I/O error 6"},
    {"JustBelowReadBeyond", 99, "I/O error 99"},
    {"FileNotOpen", 103, "I/O error 103"},
    {"JustAboveInvalidNumber", 107, "I/O error 107"},
    {"SystemError", 1005, "I/O error 1005"},
    {"Negative", -1, "I/O error -1"},
};

// The row's name becomes part of the test's name, so it must be unique within the table and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Codes, InOutErrorMessageTest, testing::ValuesIn(kMessages),
                         [](const auto& info) { return info.param.name; });

struct ErrnoCase {
    const char* name;
    int error;
    int code;
};

class ErrnoMappingTest : public testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoMappingTest, MapsOntoProgramCode)
{
    EXPECT_EQ(rtl::InOutCodeFromErrno(GetParam().error), GetParam().code);
}

// Several errno values share one code; those without a counterpart keep their number, moved up by
// 1000 so it can't collide with the low codes.
const ErrnoCase kErrnos[] = {
    {"NoEntry", ENOENT, 2},
    {"NotDirectory", ENOTDIR, 3},
    {"NameTooLong", ENAMETOOLONG, 3},
    {"ProcessFileLimit", EMFILE, 4},
    {"SystemFileLimit", ENFILE, 4},
    {"Access", EACCES, 5},
    {"Permission", EPERM, 5},
    {"ReadOnlyFileSystem", EROFS, 5},
    {"TextBusy", ETXTBSY, 5},
    {"NoSpace", ENOSPC, 101},
    {"Quota", EDQUOT, 101},
    {"FileTooBig", EFBIG, 101},
    // EIO is 5 on Linux: it must not read as "File access denied".
    {"HardwareFault", EIO, 1000 + EIO},
    {"IsDirectory", EISDIR, 1000 + EISDIR},
    {"WouldBlock", EWOULDBLOCK, 1000 + EWOULDBLOCK},
    {"CrossDevice", EXDEV, 1000 + EXDEV},
    {"BadDescriptor", EBADF, 1000 + EBADF},
};

INSTANTIATE_TEST_SUITE_P(Linux, ErrnoMappingTest, testing::ValuesIn(kErrnos),
                         [](const auto& info) { return info.param.name; });

class FailedOpenMappingTest : public testing::TestWithParam<ErrnoCase> {};

TEST_P(FailedOpenMappingTest, MapsOntoTheNearestProgramCode)
{
    // EISDIR and EWOULDBLOCK give 5 here, but 1000 plus errno in the general mapping, so the two
    // functions can't replace each other.
    EXPECT_EQ(rtl::InOutCodeOfFailedOpen(GetParam().error), GetParam().code);
}

// What only an open gives says the file cannot be had now; the rest maps as
// for any other call.
const ErrnoCase kFailedOpens[] = {
    {"FolderOfThatName", EISDIR, 5},
    {"FifoWithoutReader", ENXIO, 5},
    {"LockHeldElsewhere", EWOULDBLOCK, 5},
    {"MissingFolder", ENOENT, 2},
    {"FileInPlaceOfFolder", ENOTDIR, 3},
    {"NameTooLong", ENAMETOOLONG, 3},
    {"ProcessFileLimit", EMFILE, 4},
    {"NoAccess", EACCES, 5},
    {"ImmutableOrAppendOnly", EPERM, 5},
    {"ReadOnlyMount", EROFS, 5},
    {"NoInodes", ENOSPC, 101},
    {"HardwareFault", EIO, 1000 + EIO},
    {"LinkLoop", ELOOP, 1000 + ELOOP},
};

INSTANTIATE_TEST_SUITE_P(Linux, FailedOpenMappingTest, testing::ValuesIn(kFailedOpens),
                         [](const auto& info) { return info.param.name; });

TEST(ErrnoMapping, IoFaultMessageNamesTheSystemCode)
{
    EXPECT_EQ(rtl::InOutErrorMessage(rtl::InOutCodeFromErrno(EIO)), "I/O error 1005");
}

}  // namespace
