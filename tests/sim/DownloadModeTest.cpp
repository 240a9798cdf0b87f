// The simulated printer's download mode: restarts that drop the pipes, erasing,
// the data of each kind checked as it streams, programming and the way back.
#include "InProcessFixture.h"

#include "TestBlocks.h"

namespace korvel::sim::testing {
namespace {

using korvel::testing::MakeSRecordText;

// Small images whose sums are the package's checksums.
const std::string kData1 = MakeSRecordText(0x80000, 3000, 0x6CA8);
// Sums to 0xBEB3, the checksum of DATA2 452C11 after the download.
const std::string kDownloadData2 = MakeSRecordText(0x500000, 5000, 0xBEB3, false);
const std::string kData4 = MakeSRecordText(0x2C0000, 700, 0xA789);

// Each test starts with one simulated printer in the in-process host and the channel open on it.
// The tests move the clock themselves with Advance and compare TickCount to measure waits.
class DownloadModeTest : public InProcessFixture {
protected:
    SimulatedPrinter& printer() { return host.printer(0); }

    void SetUp() override
    {
        InProcessFixture::SetUp();
        host.AddPrinter();
        ASSERT_TRUE(channel.Open());
    }
};

TEST_F(DownloadModeTest, FullUpdateInstallsTheCataloguedVersions)
{
    EnterDownloadMode();
    EXPECT_EQ(printer().mode(), PrinterMode::Download);
    ASSERT_TRUE(Download(kDataKindData1, kData1));
    ASSERT_TRUE(Download(kDataKindData2, kDownloadData2));
    ASSERT_TRUE(Download(kDataKindData4, kData4));

    // Each downloaded kind takes the catalogued version for its sum: DATA1 450F12, DATA2 452C11
    // and DATA4 454F11.
    const PrinterVersions after = ReadVersions();
    EXPECT_EQ(after.data[0].Text(), "450F12");
    EXPECT_EQ(after.data[0].checksum, 0x6CA8u);
    EXPECT_EQ(after.data[1].Text(), "452C11");
    EXPECT_EQ(after.data[1].checksum, 0xBEB3u);
    EXPECT_EQ(after.data[2].Text(), "453A11");  // DATA3 untouched
    EXPECT_EQ(after.data[3].Text(), "454F11");
    EXPECT_EQ(after.data[3].checksum, 0xA789u);

    LeaveDownloadMode();
    EXPECT_EQ(printer().mode(), PrinterMode::Normal);
    // Leaving restarts the printer, so the channel must open again before reading.
    ASSERT_TRUE(channel.Open());
    EXPECT_EQ(ReadVersions().data[1].Text(), "452C11");
    EXPECT_TRUE(host.protocolErrors().empty()) << host.record().ErrorSummary();
}

TEST_F(DownloadModeTest, EnteringDropsEveryOpenPipeAtOnce)
{
    ASSERT_TRUE(channel.EnterDownloadMode());
    // The virtual tick count before the failing calls; an unchanged count means no call waited.
    const std::uint32_t before = clock.TickCount();
    EXPECT_FALSE(channel.RequestVersions());
    EXPECT_EQ(channel.lastError(), static_cast<std::int32_t>(ChannelError::TransferFailed));
    std::array<std::uint8_t, 36> reply{};
    EXPECT_EQ(channel.Read(reply.data(), reply.size()), 0u);
    EXPECT_EQ(clock.TickCount(), before) << "a dropped pipe fails without waiting";
}

TEST_F(DownloadModeTest, PrinterIsAwayForItsRestartTime)
{
    // With a 5000 ms restart the printer is still away at 4999 ms, and one more millisecond brings
    // it back.
    printer().scenario().restartMs = 5000;
    ASSERT_TRUE(channel.EnterDownloadMode());
    channel.Close();
    clock.Advance(4999);
    EXPECT_EQ(channel.CountPrinters(), 0);
    EXPECT_FALSE(channel.Open());
    clock.Advance(1);
    EXPECT_EQ(channel.CountPrinters(), 1);
    EXPECT_TRUE(channel.Open());
    EXPECT_EQ(printer().mode(), PrinterMode::Download);
}

TEST_F(DownloadModeTest, PrepareErasesTheKindsArea)
{
    EnterDownloadMode();
    ASSERT_TRUE(channel.PrepareData(kDataKindData2));
    EXPECT_TRUE(printer().IsErasing());
    // Waiting exactly the erase time ends the erase.
    clock.Advance(printer().scenario().eraseMs);
    EXPECT_FALSE(printer().IsErasing());
    const PrinterVersions versions = ReadVersions();
    // An erased kind reports empty text and a zero sum, while DATA1 keeps 450C12.
    EXPECT_EQ(versions.data[1].Text(), "");
    EXPECT_EQ(versions.data[1].checksum, 0u);
    EXPECT_EQ(versions.data[0].Text(), "450C12");
}

TEST_F(DownloadModeTest, StartWhileErasingIsLostAndItsDataIsStray)
{
    EnterDownloadMode();
    ASSERT_TRUE(channel.PrepareData(kDataKindData1));
    ASSERT_TRUE(channel.StartData(kDataKindData1));  // only 100 ms after the prepare
    // Lets the erase finish before the data is sent, so only the start command is lost.
    clock.Advance(2000);
    ASSERT_TRUE(SendData(kData1));

    const auto errors = ErrorTexts();
    // Two errors are expected: the start sent during the erase, then the data that followed
    // without a start the printer took.
    ASSERT_EQ(errors.size(), 2u) << host.record().ErrorSummary();
    EXPECT_NE(errors[0].find("start command while erasing DATA1"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], "data without a start command");
    // Nothing was programmed into the erased DATA1.
    EXPECT_EQ(ReadVersions().data[0].Text(), "");
}

TEST_F(DownloadModeTest, ImageOutsideTheCatalogueReportsItsSumAndNoVersion)
{
    EnterDownloadMode();
    // 0x1234 matches no catalogued image, so the sum is reported, the version text stays empty,
    // and no protocol error is raised.
    ASSERT_TRUE(Download(kDataKindData4, MakeSRecordText(0x2C0000, 100, 0x1234)));
    const PrinterVersions versions = ReadVersions();
    EXPECT_EQ(versions.data[3].Text(), "");
    EXPECT_EQ(versions.data[3].checksum, 0x1234u);
    EXPECT_TRUE(host.protocolErrors().empty()) << host.record().ErrorSummary();
}

TEST_F(DownloadModeTest, ImageWithoutPaddingEndsAtTheNextCommand)
{
    // An image that exactly fills its blocks, without a final line end, is only
    // known to be whole when the next command shows that the data has ended.
    std::string text = MakeSRecordText(0x500000, 200, 0xBEB3, false);
    EnterDownloadMode();
    ASSERT_TRUE(channel.PrepareData(kDataKindData2));
    // kPrepareWaitMs is the wait the tool keeps between prepare and start.
    clock.Advance(kPrepareWaitMs);
    ASSERT_TRUE(channel.StartData(kDataKindData2));
    ASSERT_TRUE(channel.Write(text.data(), static_cast<std::uint32_t>(text.size())) == text.size());
    // The next command, the version request, ends the data, and the image is taken as DATA2
    // 452C11.
    EXPECT_EQ(ReadVersions().data[1].Text(), "452C11");
    EXPECT_TRUE(host.protocolErrors().empty()) << host.record().ErrorSummary();
}

TEST_F(DownloadModeTest, InterruptedUpdateLeavesKindErasedAfterPowerCycle)
{
    EnterDownloadMode();
    ASSERT_TRUE(channel.PrepareData(kDataKindData2));
    clock.Advance(kPrepareWaitMs);
    ASSERT_TRUE(channel.StartData(kDataKindData2));
    // Only the first 4096 bytes of the DATA2 image go out before the power cycle.
    ASSERT_TRUE(channel.Write(kDownloadData2.data(), 4096) == 4096);
    printer().Unplug();
    printer().Plug();

    // A power cycle brings the printer back in normal mode, with DATA2 left erased and DATA1
    // untouched.
    EXPECT_EQ(printer().mode(), PrinterMode::Normal);
    channel.Close();
    ASSERT_TRUE(channel.Open());
    const PrinterVersions versions = ReadVersions();
    EXPECT_EQ(versions.data[1].Text(), "");
    EXPECT_EQ(versions.data[0].Text(), "450C12");
    EXPECT_TRUE(host.protocolErrors().empty()) << "a cut-off transfer is not the host's fault";
}

TEST_F(DownloadModeTest, EnterAgainInDownloadModeRestartsIntoDownloadMode)
{
    EnterDownloadMode();
    // Entering a second time while already in download mode restarts the printer into download
    // mode again and is not counted as a protocol error.
    EnterDownloadMode();
    EXPECT_EQ(printer().mode(), PrinterMode::Download);
    EXPECT_TRUE(host.protocolErrors().empty());
}

TEST_F(DownloadModeTest, LeaveWithoutWaitingForTheRestartFindsNoPrinter)
{
    EnterDownloadMode();
    ASSERT_TRUE(channel.LeaveDownloadMode());
    channel.Close();
    // Right after leaving, the restart is still running, so no printer is counted until restartMs
    // has passed.
    EXPECT_EQ(channel.CountPrinters(), 0);
    clock.Advance(printer().scenario().restartMs);
    EXPECT_EQ(channel.CountPrinters(), 1);
    EXPECT_EQ(printer().mode(), PrinterMode::Normal);
}

}  // namespace
}  // namespace korvel::sim::testing
