// The operating-system layers: the single-instance name, the virtual clock and
// bounded pipe transfers.
#include "platform/Clock.h"
#include "platform/PipeIo.h"
#include "platform/SingleInstance.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace korvel {
namespace {

// Tests the single-instance name claim, the wrapping virtual clock and the POSIX pipe layer. The
// pipe tests run over an AF_UNIX SOCK_SEQPACKET socket pair, which keeps the boundary of every
// write, so one Write arrives as exactly one Read. Write and Read take a handle, buffer, size, a
// time limit and a callback, and return the byte count or -1. The callback runs between the slices
// of waiting, which lets the caller do work, or lets the peer catch up, while a transfer is still
// pending.
TEST(SingleInstanceTest, SecondClaimFailsUntilTheFirstIsReleased)
{
    const std::string name = "korvel-test-instance-" + std::to_string(getpid());
    {
        const SingleInstance first(name);
        ASSERT_TRUE(first.Claimed());
        const SingleInstance second(name);
        EXPECT_FALSE(second.Claimed());
    }
    // Both claims were released at the end of the inner scope, so the name is free again.
    const SingleInstance again(name);
    EXPECT_TRUE(again.Claimed());
}

TEST(VirtualClockTest, TickCountWrapsLikeThe32BitCounter)
{
    // Starting 16 ticks before the 32-bit wrap, a 0x20 sleep lands on 0x10, while Elapsed keeps
    // the full 0x20 and unsigned subtraction across the wrap still gives 0x20.
    VirtualClock clock(0xFFFFFFF0U);
    clock.Sleep(0x20);
    EXPECT_EQ(clock.TickCount(), 0x10U);
    EXPECT_EQ(clock.Elapsed(), 0x20U);
    EXPECT_EQ(clock.TickCount() - 0xFFFFFFF0U, 0x20U);
}

class PosixPipeIoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without ignoring SIGPIPE, writing to a closed peer would end the test process instead of
        // letting Write return -1.
        std::signal(SIGPIPE, SIG_IGN);
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds_), 0);
    }
    void TearDown() override
    {
        // Tests that close an end themselves set its slot to -1 first.
        pipes_.Close(fds_[0]);
        pipes_.Close(fds_[1]);
    }

    int fds_[2] = {-1, -1};
    PosixPipeIo pipes_;
};

TEST_F(PosixPipeIoTest, OneWriteIsOneTransfer)
{
    const std::uint8_t command[4] = {0x1B, 0x66, 0x72, 0x00};
    EXPECT_EQ(pipes_.Write(fds_[0], command, sizeof command, 1000, {}), 4);
    // Only the first 2 bytes of the command go out, as a separate record.
    EXPECT_EQ(pipes_.Write(fds_[0], command, 2, 1000, {}), 2);
    std::uint8_t reply[36] = {};
    // The buffer holds 36 bytes, yet each Read returns one record: 4 bytes, then 2.
    EXPECT_EQ(pipes_.Read(fds_[1], reply, sizeof reply, 1000, {}), 4);
    EXPECT_EQ(pipes_.Read(fds_[1], reply, sizeof reply, 1000, {}), 2);
}

TEST_F(PosixPipeIoTest, ReadWithoutAnswerFailsAtItsTimeLimit)
{
    std::uint8_t reply[36] = {};
    // Nothing was written, so the read waits out its 20 ms and returns -1.
    EXPECT_EQ(pipes_.Read(fds_[1], reply, sizeof reply, 20, {}), -1);
}

TEST_F(PosixPipeIoTest, WriteToAVanishedPeerFailsWithoutEndingTheProcess)
{
    pipes_.Close(fds_[1]);
    fds_[1] = -1;
    const std::uint8_t byte = 0;
    EXPECT_EQ(pipes_.Write(fds_[0], &byte, 1, 1000, {}), -1);
}

TEST_F(PosixPipeIoTest, ReadFromAVanishedPeerGivesNoBytes)
{
    pipes_.Close(fds_[0]);
    fds_[0] = -1;
    std::uint8_t reply[36] = {};
    // Either 0 (end of stream) or -1 is accepted here.
    EXPECT_LE(pipes_.Read(fds_[1], reply, sizeof reply, 1000, {}), 0);
}

TEST_F(PosixPipeIoTest, WriteThatCannotCompleteFailsAtItsTimeLimit)
{
    // Nobody reads: fill the socket buffer until a write cannot go through.
    std::vector<std::uint8_t> block(4096, 0x53);
    long result = 0;
    // The 10000-attempt bound stops the loop even if the buffer never fills.
    for (int i = 0; i < 10000 && result >= 0; ++i) {
        result = pipes_.Write(fds_[0], block.data(), block.size(), 20, {});
    }
    EXPECT_EQ(result, -1);
}

TEST_F(PosixPipeIoTest, WriteCutOffAtItsDeadlineHasHadTheWholeTime)
{
    // A caller that counts a cut-off write as "past the limit" relies on this.
    std::vector<std::uint8_t> block(4096, 0x53);
    // A time limit of 0 fills the buffer without waiting, leaving later writes blocked.
    while (pipes_.Write(fds_[0], block.data(), block.size(), 0, {}) >= 0) {}
    SystemClock clock;
    for (const std::uint32_t timeoutMs : {1U, 7U, 20U}) {
        const std::uint32_t start = clock.TickCount();
        EXPECT_EQ(pipes_.Write(fds_[0], block.data(), block.size(), timeoutMs, {}), -1);
        // Each failed write must have waited at least its limit in ticks before giving up.
        EXPECT_GE(clock.TickCount() - start, timeoutMs);
    }
}

TEST_F(PosixPipeIoTest, WaitingTransferServesItsCallerAfterEachSlice)
{
    // 250 ms in slices of at most 100 ms: three calls, fewer if the host is slow.
    std::uint8_t reply[36] = {};
    int calls = 0;
    // Nothing answers, so the read fails after its limit, calling back once per slice.
    EXPECT_EQ(pipes_.Read(fds_[1], reply, sizeof reply, 250, [&] { ++calls; }), -1);
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, 3);
}

TEST_F(PosixPipeIoTest, TransferCompletesOnceThePeerCatchesUpBetweenSlices)
{
    // The caller's own work between slices is where a slow printer catches up.
    const std::uint8_t answer[4] = {0xE4, 0x47, 0x44, 0x30};
    std::uint8_t reply[36] = {};
    // The callback writes the answer from the other end, so a later slice finds 4 bytes and the
    // read succeeds.
    EXPECT_EQ(
        pipes_.Read(fds_[1], reply, sizeof reply, 3000, [&] { EXPECT_EQ(write(fds_[0], answer, sizeof answer), 4); }),
        4);

    std::vector<std::uint8_t> block(4096, 0x53);
    while (pipes_.Write(fds_[0], block.data(), block.size(), 0, {}) >= 0) {}
    int calls = 0;
    // Draining the receive side without blocking makes room, so the blocked 4096-byte write can go
    // through in a later slice.
    const auto drain = [&] {
        ++calls;
        std::uint8_t sink[4096];
        while (recv(fds_[1], sink, sizeof sink, MSG_DONTWAIT) > 0) {}
    };
    EXPECT_EQ(pipes_.Write(fds_[0], block.data(), block.size(), 3000, drain), 4096);
    EXPECT_GE(calls, 1);
}

TEST(PosixPipeIoClosedTest, InvalidHandleFails)
{
    PosixPipeIo pipes;
    std::uint8_t byte = 0;
    EXPECT_EQ(pipes.Write(-1, &byte, 1, 10, {}), -1);
    EXPECT_EQ(pipes.Read(-1, &byte, 1, 10, {}), -1);
}

}  // namespace
}  // namespace korvel
