/*
 * Checks the wrappers around system calls that can be told to fail. FailOnce arms a failure for
 * one kind of call, the matching wrapper then returns its failure value with the requested errno,
 * and later calls work again. Armed failures outlive the function that set them, so the fixture
 * clears them after each test.
 */
#include "rtl/sys/syscalls.h"
#include "tests/support/faultinjection.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

class SeamTest : public testing::Test {
protected:
    void TearDown() override { rtl::sys::ClearFailures(); }
};

TEST_F(SeamTest, RequestedFailureHappensOnceWithItsErrno)
{
    rtl::sys::FailOnce(rtl::sys::Call::Open, EACCES);
    // Cleared so that an old EACCES can't satisfy the check below.
    errno = 0;
    EXPECT_EQ(rtl::sys::Open("/dev/null", O_RDONLY), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(rtl::sys::FailurePending(rtl::sys::Call::Open));

    const int fd = rtl::sys::Open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(rtl::sys::Close(fd), 0);
}

TEST_F(SeamTest, SkippedCallsGoThroughBeforeTheFailure)
{
    // /dev/zero never runs out, so a read that goes through returns 1.
    const int fd = rtl::sys::Open("/dev/zero", O_RDONLY);
    ASSERT_GE(fd, 0);
    // With 2 calls to skip, reads one and two succeed, the third fails and the fourth succeeds
    // again.
    rtl::sys::FailOnce(rtl::sys::Call::Read, EIO, 2);
    char byte;
    EXPECT_EQ(rtl::sys::Read(fd, &byte, 1), 1);
    EXPECT_EQ(rtl::sys::Read(fd, &byte, 1), 1);
    EXPECT_TRUE(rtl::sys::FailurePending(rtl::sys::Call::Read));
    EXPECT_EQ(rtl::sys::Read(fd, &byte, 1), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(rtl::sys::Read(fd, &byte, 1), 1);
    rtl::sys::Close(fd);
}

TEST_F(SeamTest, FailureOfOneCallLeavesTheOthersAlone)
{
    rtl::sys::FailOnce(rtl::sys::Call::Write, ENOSPC);
    const int fd = rtl::sys::Open("/dev/null", O_WRONLY);
    ASSERT_GE(fd, 0);
    struct stat status {};
    EXPECT_EQ(rtl::sys::Fstat(fd, &status), 0);
    EXPECT_EQ(rtl::sys::Write(fd, "x", 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    rtl::sys::Close(fd);
}

TEST_F(SeamTest, ClearDropsPendingFailures)
{
    rtl::sys::FailOnce(rtl::sys::Call::Open, EACCES);
    rtl::sys::ClearFailures();
    const int fd = rtl::sys::Open("/dev/null", O_RDONLY);
    EXPECT_GE(fd, 0);
    rtl::sys::Close(fd);
}

TEST_F(SeamTest, FailedCloseStillReleasesTheDescriptor)
{
    const int fd = rtl::sys::Open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    rtl::sys::FailOnce(rtl::sys::Call::Close, EIO);
    EXPECT_EQ(rtl::sys::Close(fd), -1);
    EXPECT_EQ(errno, EIO);
    // The descriptor must be checked before anything else is opened, since the number could be
    // given out again.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST_F(SeamTest, RealPathResolvesAndFailsOnRequest)
{
    EXPECT_EQ(rtl::sys::RealPath("/dev/../dev/null"), "/dev/null");
    rtl::sys::FailOnce(rtl::sys::Call::RealPath, ELOOP);
    EXPECT_EQ(rtl::sys::RealPath("/dev/null"), std::nullopt);
    EXPECT_EQ(errno, ELOOP);
}

}  // namespace
