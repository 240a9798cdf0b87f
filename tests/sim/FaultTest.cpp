// The faults a simulated printer shows on request, as the tool's channel meets them.
#include "InProcessFixture.h"

#include "TestBlocks.h"
#include "link/IdentityQuery.h"
#include "tests/support/CaseName.h"

namespace korvel::sim::testing {
namespace {

using korvel::testing::CaseName;
using korvel::testing::MakeSRecordText;
using korvel::testing::PrintTo;

const std::string kFaultData2 = MakeSRecordText(0x500000, 8000, 0xBEB3, false);  // about 23 KB of text

// Each test has one printer with the channel open, and sets faults on the printer's scenario
// before driving the channel.
class FaultTest : public InProcessFixture {
protected:
    SimulatedPrinter& printer() { return host.printer(0); }
    // Returns the printer's fault settings by reference, so assignments change what the printer
    // does from then on.
    PrinterFaults& faults() { return printer().scenario().faults; }

    void SetUp() override
    {
        InProcessFixture::SetUp();
        host.AddPrinter();
        ASSERT_TRUE(channel.Open());
    }

    std::int32_t TransferFailed() const { return static_cast<std::int32_t>(ChannelError::TransferFailed); }
};

TEST_F(FaultTest, VanishingInTheDataFailsTheNextBlockAtOnce)
{
    // The printer vanishes once 8192 bytes of DATA2 data have arrived: two 4096-byte blocks pass
    // and the third fails.
    faults().vanishInData = DataTrigger{kDataKindData2, 8192};
    EnterDownloadMode();
    ASSERT_TRUE(channel.PrepareData(kDataKindData2));
    clock.Advance(kPrepareWaitMs);
    ASSERT_TRUE(channel.StartData(kDataKindData2));

    EXPECT_EQ(channel.Write(kFaultData2.data(), 4096), 4096u);
    EXPECT_EQ(channel.Write(kFaultData2.data() + 4096, 4096), 4096u);
    const std::uint32_t before = clock.TickCount();
    EXPECT_EQ(channel.Write(kFaultData2.data() + 8192, 4096), 0u);
    EXPECT_EQ(channel.lastError(), TransferFailed());
    // The failure costs no virtual time, and the printer is unplugged afterwards.
    EXPECT_EQ(clock.TickCount(), before);
    EXPECT_FALSE(printer().IsPlugged());
    channel.Close();
    EXPECT_EQ(channel.CountPrinters(), 0);
}

TEST_F(FaultTest, StoppedReadingHoldsEachWriteForItsTimeLimit)
{
    // Reading stops after the first 4096 bytes of DATA2 data.
    faults().stopReadingInData = DataTrigger{kDataKindData2, 4096};
    EnterDownloadMode();
    ASSERT_TRUE(channel.PrepareData(kDataKindData2));
    clock.Advance(kPrepareWaitMs);
    ASSERT_TRUE(channel.StartData(kDataKindData2));

    EXPECT_EQ(channel.Write(kFaultData2.data(), 4096), 4096u);
    const std::uint32_t before = clock.TickCount();
    EXPECT_EQ(channel.Write(kFaultData2.data() + 4096, 4096, 2500), 0u);
    // The held write waits exactly its 2500 ms limit of virtual time and sends nothing.
    EXPECT_EQ(clock.TickCount() - before, 2500u);
    // The trigger has set the printer's stopReading flag.
    EXPECT_TRUE(faults().stopReading);
    EXPECT_FALSE(channel.LeaveDownloadMode()) << "commands are not taken either";
}

// A fault set for the version reply, with the virtual time the failing read must take.
struct ReplyFaultCase {
    const char* name;
    PrinterFaults faults;
    std::uint32_t expectedWaitMs;  // virtual time the failed read took
};

class ReplyFaultTest : public FaultTest, public ::testing::WithParamInterface<ReplyFaultCase> {};

TEST_P(ReplyFaultTest, VersionReadFails)
{
    faults() = GetParam().faults;
    PrinterVersions versions;
    // A nonzero sum set before the read; BadHeaderClearsTheDecodedVersions checks that a failed
    // read zeroes it.
    versions.data[0].checksum = 0x1111;
    ASSERT_TRUE(channel.RequestVersions());
    const std::uint32_t before = clock.TickCount();
    EXPECT_FALSE(channel.ReadVersions(versions));
    // Short and bad replies fail at once, while a printer that never answers costs one command
    // timeout.
    EXPECT_EQ(clock.TickCount() - before, GetParam().expectedWaitMs);
}

TEST_P(ReplyFaultTest, IdentityQueryFails)
{
    faults() = GetParam().faults;
    PrinterIdentity identity;
    IdentityQuery query;
    EXPECT_FALSE(query.QueryPrinterIdentity(channel, identity));
    // The failed query leaves the unit number empty.
    EXPECT_EQ(identity.unitNumber, "");
}

PrinterFaults ShortReply()
{
    PrinterFaults faults;
    // 20 bytes, fewer than the 36 of a version reply.
    faults.shortReplySize = 20;
    return faults;
}

PrinterFaults BadHeader()
{
    PrinterFaults faults;
    faults.badReplyHeader = true;
    return faults;
}

PrinterFaults NeverAnswer()
{
    PrinterFaults faults;
    faults.neverAnswer = true;
    return faults;
}

INSTANTIATE_TEST_SUITE_P(Faults, ReplyFaultTest,
                         ::testing::Values(ReplyFaultCase{"ShortReply", ShortReply(), 0},
                                           ReplyFaultCase{"BadHeader", BadHeader(), 0},
                                           ReplyFaultCase{"NeverAnswer", NeverAnswer(), kCommandTimeoutMs}),
                         CaseName());

TEST_F(FaultTest, BadHeaderClearsTheDecodedVersions)
{
    faults().badReplyHeader = true;
    PrinterVersions versions;
    versions.data[0].checksum = 0x1111;
    ASSERT_TRUE(channel.RequestVersions());
    EXPECT_FALSE(channel.ReadVersions(versions));
    EXPECT_EQ(versions.data[0].checksum, 0u);
}

TEST_F(FaultTest, SlowRestartIsNotBackWhenTheToolReopens)
{
    // The slow restart outlasts the tool's wait after entering plus 100 ms, so the reopen fails
    // with OpenFailed.
    printer().scenario().restartMs = kSlowRestartMs;
    ASSERT_TRUE(channel.EnterDownloadMode());
    clock.Advance(kEnterWaitMs);
    channel.Close();
    clock.Advance(100);
    EXPECT_FALSE(channel.Open());
    EXPECT_EQ(channel.lastError(), static_cast<std::int32_t>(ChannelError::OpenFailed));
}

TEST_F(FaultTest, IgnoredLeaveKeepsThePrinterInDownloadMode)
{
    // The printer takes the leave command without leaving download mode, and the channel can still
    // open it.
    faults().ignoreLeave = true;
    EnterDownloadMode();
    LeaveDownloadMode();
    EXPECT_EQ(printer().mode(), PrinterMode::Download);
    EXPECT_TRUE(channel.Open());
}

TEST_F(FaultTest, WrongVersionsAfterDownloadReportTheOldFirmware)
{
    // After the catalogued DATA2 download with sum 0xBEB3, the printer still reports the old
    // 452B11 with sum 0x9C41.
    faults().wrongVersionsAfterDownload = true;
    EnterDownloadMode();
    ASSERT_TRUE(Download(kDataKindData2, kFaultData2));
    const PrinterVersions versions = ReadVersions();
    EXPECT_EQ(versions.data[1].Text(), "452B11");
    EXPECT_EQ(versions.data[1].checksum, 0x9C41u);
}

}  // namespace
}  // namespace korvel::sim::testing
