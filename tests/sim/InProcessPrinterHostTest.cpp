// The in-process host: printer numbering, handles, virtual time of transfers and
// the hooks that change a printer at a chosen moment.
#include "InProcessFixture.h"

#include "TestBlocks.h"
#include "tests/support/CaseName.h"

namespace korvel::sim::testing {
namespace {

using korvel::testing::CaseName;
using korvel::testing::MakeSRecordText;
using korvel::testing::PrintTo;

using InProcessPrinterHostTest = InProcessFixture;

// Each case adds one printer per product id, then unplugs the printers whose indexes appear in
// unplugged. The indexes count in the order AddPrinter was called. expected is what CountPrinters
// should return for the ids 1F0C/52A7 that the session sets on the channel.
struct CountCase {
    const char* name;
    std::vector<std::uint16_t> productIds;  // one printer per entry
    std::vector<int> unplugged;
    int expected;
};

class PrinterCountTest : public InProcessFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(PrinterCountTest, CountsPresentMatchingPrintersWithoutLeavingHandles)
{
    // Only the product id differs from a default scenario. The vendor id stays at its default, so
    // OtherProductSkipped turns on the product id alone.
    for (const std::uint16_t productId : GetParam().productIds) {
        PrinterScenario scenario;
        scenario.productId = productId;
        host.AddPrinter(scenario);
    }
    for (const int index : GetParam().unplugged) {
        host.printer(index).Unplug();
    }
    // Counting opens printers to look at them, so a zero handle count afterwards shows that every
    // handle it opened was closed again.
    EXPECT_EQ(channel.CountPrinters(), GetParam().expected);
    EXPECT_EQ(host.openHandleCount(), 0u);
}

// In OtherProductSkipped, 0x1234 does not match 52A7, so only the second printer counts. In
// UnpluggedSkipped, printer 0 is unplugged, so two matching printers count as one.
INSTANTIATE_TEST_SUITE_P(Buses, PrinterCountTest,
                         ::testing::Values(CountCase{"None", {}, {}, 0}, CountCase{"One", {0x52A7}, {}, 1},
                                           CountCase{"Two", {0x52A7, 0x52A7}, {}, 2},
                                           CountCase{"OtherProductSkipped", {0x1234, 0x52A7}, {}, 1},
                                           CountCase{"UnpluggedSkipped", {0x52A7, 0x52A7}, {0}, 1}),
                         CaseName());

// Printer 0 has another vendor, so the first printer the channel opens is printer 1. The version
// request lands there, leaving one pending reply on printer 1 and none on printer 0.
TEST_F(InProcessPrinterHostTest, NumbersOnlyMatchingPrinters)
{
    PrinterScenario other;
    other.vendorId = 0x1234;
    host.AddPrinter(other);
    host.AddPrinter();
    ASSERT_TRUE(channel.Open());
    channel.RequestVersions();
    EXPECT_EQ(host.printer(1).pendingReplies(), 1u);
    EXPECT_EQ(host.printer(0).pendingReplies(), 0u);
}

TEST_F(InProcessPrinterHostTest, ReadWithNothingToAnswerTakesItsTimeLimit)
{
    host.AddPrinter();
    ASSERT_TRUE(channel.Open());
    std::array<std::uint8_t, 36> reply{};
    // With nothing queued, the read returns 0 only after spending its whole 1234 ms limit on the
    // virtual clock.
    EXPECT_EQ(channel.Read(reply.data(), reply.size(), 1234), 0u);
    EXPECT_EQ(clock.Elapsed(), 1234u);
}

TEST_F(InProcessPrinterHostTest, LinkRateMakesWritesTakeTime)
{
    PrinterScenario scenario;
    // At 3000 bytes per second, 1000 bytes take 333.33 ms. One write shows 333. After three writes
    // the carried thirds add up to exactly 1000 rather than 3 × 333 = 999.
    scenario.linkRate = 3000;  // bytes per second
    host.AddPrinter(scenario);
    ASSERT_TRUE(channel.Open());
    const std::array<std::uint8_t, 1000> block{};

    EXPECT_EQ(channel.Write(block.data(), 1000), 1000u);
    EXPECT_EQ(clock.Elapsed(), 333u);
    EXPECT_EQ(channel.Write(block.data(), 1000), 1000u);
    EXPECT_EQ(channel.Write(block.data(), 1000), 1000u);
    EXPECT_EQ(clock.Elapsed(), 1000u) << "fractions of a millisecond carry over";
    // The write would need 333 ms but has 300, so it moves nothing and spends exactly its limit:
    // 1000 + 300 = 1300.
    EXPECT_EQ(channel.Write(block.data(), 1000, 300), 0u) << "slower than its time limit";
    EXPECT_EQ(clock.Elapsed(), 1300u);
}

// A transfer that waits moves time in slices of at most 100 ms and lets the
// caller act after each, as a transfer on a real socket does.
struct SliceCase {
    const char* name;
    std::uint32_t linkRate;
    // Sets faults.stopReading, so the printer never takes the write and the write runs until its
    // limit.
    bool stopReading;
    bool read;  // a reply read with nothing to answer, otherwise a 1000-byte write
    std::uint32_t timeoutMs;
    std::vector<std::uint64_t> servedAt;  // virtual time of each call after a slice
    // elapsed is the virtual time after the call; succeeds says whether any bytes moved.
    std::uint64_t elapsed;
    bool succeeds;
};

class SlicedWaitTest : public InProcessFixture, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(SlicedWaitTest, TimeMovesInSlicesWithTheCallerServedAfterEach)
{
    const SliceCase& c = GetParam();
    PrinterScenario scenario;
    scenario.linkRate = c.linkRate;
    scenario.faults.stopReading = c.stopReading;
    host.AddPrinter(scenario);
    ASSERT_TRUE(channel.Open());
    std::vector<std::uint64_t> servedAt;
    // Records the clock after each slice. An empty list means the transfer never waited.
    channel.SetWhileWaiting([&] { servedAt.push_back(clock.Elapsed()); });

    std::array<std::uint8_t, 1000> bytes{};
    const std::uint32_t moved =
        c.read ? channel.Read(bytes.data(), 36, c.timeoutMs) : channel.Write(bytes.data(), 1000, c.timeoutMs);
    EXPECT_EQ(moved != 0, c.succeeds);
    EXPECT_EQ(servedAt, c.servedAt);
    EXPECT_EQ(clock.Elapsed(), c.elapsed);
}

// With a 250 ms limit, the read is served at 100, 200 and then at the partial slice 250. With
// exactly 200 ms there is no extra empty slice. A 333 ms write on the slow link ends its last
// slice at 333, while a 150 ms limit cuts it at 150. With link rate 0 and a reading printer, the
// write never waits.
INSTANTIATE_TEST_SUITE_P(
    Transfers, SlicedWaitTest,
    ::testing::Values(SliceCase{"ReadWithoutAnswer", 0, false, true, 250, {100, 200, 250}, 250, false},
                      SliceCase{"ReadOfExactlyTwoSlices", 0, false, true, 200, {100, 200}, 200, false},
                      SliceCase{"StalledWrite", 0, true, false, 320, {100, 200, 300, 320}, 320, false},
                      SliceCase{"SlowLink", 3000, false, false, 3000, {100, 200, 300, 333}, 333, true},
                      SliceCase{"LinkSlowerThanTheLimit", 3000, false, false, 150, {100, 150}, 150, false},
                      SliceCase{"FastWriteDoesNotWait", 0, false, false, 3000, {}, 0, true}),
    CaseName());

TEST_F(InProcessPrinterHostTest, PrinterGoneDuringAWaitEndsItAtOnce)
{
    host.AddPrinter();
    ASSERT_TRUE(channel.Open());
    // The hook unplugs the printer at the end of the first slice. The read then stops at 100 ms
    // instead of running to 3000.
    channel.SetWhileWaiting([this] { host.printer(0).Unplug(); });
    std::array<std::uint8_t, 36> reply{};
    EXPECT_EQ(channel.Read(reply.data(), reply.size(), 3000), 0u);
    EXPECT_EQ(clock.Elapsed(), 100u);
}

TEST_F(InProcessPrinterHostTest, HookUnplugsAfterAnAmountOfData)
{
    host.AddPrinter();
    // The hook is tied to Data2 bytes passing 8000. The first block brings the count to 4096 and
    // the second to 8192, so the hook runs during the second block. That block still reports 4096
    // moved; only the following write fails.
    host.AfterData(0, kDataKindData2, 8000, [this] { host.printer(0).Unplug(); });
    const std::string image = MakeSRecordText(0x500000, 8000, 0xBEB3);
    ASSERT_TRUE(channel.Open());
    // The session helper waits out the enter delay and reopens the channel, so the data pipes used
    // below are fresh.
    EnterDownloadMode();
    ASSERT_TRUE(channel.PrepareData(kDataKindData2));
    clock.Advance(kPrepareWaitMs);
    ASSERT_TRUE(channel.StartData(kDataKindData2));

    EXPECT_EQ(channel.Write(image.data(), 4096), 4096u);
    EXPECT_EQ(channel.Write(image.data() + 4096, 4096), 4096u);  // crosses 8000 bytes
    EXPECT_EQ(channel.Write(image.data() + 8192, 4096), 0u);
    EXPECT_EQ(channel.lastError(), static_cast<std::int32_t>(ChannelError::TransferFailed));
}

TEST_F(InProcessPrinterHostTest, HaltedDataPipeFailsAtOnceUntilAFreshOneIsOpened)
{
    PrinterScenario scenario;
    // The fault strikes once 4096 bytes of Data2 have arrived. The first block passes and the
    // second halts the pipe.
    scenario.faults.stallInData = DataTrigger{kDataKindData2, 4096};
    host.AddPrinter(scenario);
    const std::string image = MakeSRecordText(0x500000, 8000, 0xBEB3);
    ASSERT_TRUE(channel.Open());
    EnterDownloadMode();
    ASSERT_TRUE(channel.PrepareData(kDataKindData2));
    clock.Advance(kPrepareWaitMs);
    ASSERT_TRUE(channel.StartData(kDataKindData2));
    ASSERT_EQ(channel.Write(image.data(), 4096), 4096u);
    const std::uint64_t haltedAt = clock.Elapsed();

    EXPECT_EQ(channel.Write(image.data() + 4096, 4096), 0u) << "the block that halts the pipe";
    // The fault has struck once; only the handle keeps failing.
    EXPECT_EQ(channel.Write(image.data() + 4096, 4096), 0u);
    // Leaving download mode also fails on the halted handle, so the printer stays in Download
    // mode.
    EXPECT_FALSE(channel.LeaveDownloadMode());
    // Failures on a halted handle return at once, so none of these calls moves virtual time.
    EXPECT_EQ(clock.Elapsed(), haltedAt) << "no transfer waited";
    EXPECT_EQ(host.printer(0).mode(), PrinterMode::Download);

    // Only a new handle clears the halt. The same block then goes through, and the reopened
    // channel holds two handles at the host.
    channel.Close();
    ASSERT_TRUE(channel.Open());
    EXPECT_EQ(channel.Write(image.data() + 4096, 4096), 4096u);
    EXPECT_EQ(host.openHandleCount(), 2u);
}

TEST_F(InProcessPrinterHostTest, TimedHookRunsAtTheFirstCallAfterItsMoment)
{
    host.AddPrinter();
    // The hook fires on the first host call made at or after virtual time 10000. Advancing the
    // clock alone never runs it.
    host.At(10000, [this] { host.printer(0).SetPrinting(true); });
    ASSERT_TRUE(channel.Open());
    clock.Advance(9999);
    EXPECT_FALSE(host.printer(0).scenario().printing);
    // At 9999 ms the call comes too early. After one more millisecond, the next call runs the hook
    // before its answer.
    channel.RequestVersions();
    EXPECT_FALSE(host.printer(0).scenario().printing);
    clock.Advance(1);
    channel.RequestVersions();
    EXPECT_TRUE(host.printer(0).scenario().printing);
}

TEST_F(InProcessPrinterHostTest, MisuseOfHandlesAndPipesIsRecorded)
{
    host.AddPrinter();
    const std::array<std::uint8_t, 4> bytes{1, 2, 3, 4};
    std::array<std::uint8_t, 4> buffer{};
    // Handle 42 was never opened, so the write fails with -1 and is recorded, as is the close
    // below.
    EXPECT_EQ(host.Write(42, bytes.data(), bytes.size(), 100, {}), -1);
    host.Close(42);
    // SetVenderID returns 1 once the host accepts the ids. The pipe opens below need these ids.
    ASSERT_EQ(library.SetVenderID(0x1F0C), 1);
    const unsigned short productId = 0x52A7;
    library.SetProductID(&productId, 1);
    // PIPE02 is not a pipe the host knows, so the open returns -1 and is recorded.
    EXPECT_EQ(library.UsbOpenBulk("PIPE02", 0), -1);
    const int readPipe = library.UsbOpenBulk("PIPE01", 0);
    ASSERT_GE(readPipe, 0);
    // PIPE01 is opened as readPipe and PIPE00 as writePipe. Writing on the first and reading on
    // the second are each recorded as misuse.
    host.Write(readPipe, bytes.data(), bytes.size(), 100, {});
    const int writePipe = library.UsbOpenBulk("PIPE00", 0);
    host.Read(writePipe, buffer.data(), buffer.size(), 100, {});
    library.UsbDeviceIoControl(readPipe, 0, nullptr, 0, nullptr, 0, nullptr);
    host.Close(readPipe);
    host.Close(writePipe);

    const auto errors = ErrorTexts();
    // All six misuses are recorded in the order they happened. On failure, the record's summary is
    // printed.
    ASSERT_EQ(errors.size(), 6u) << host.record().ErrorSummary();
    EXPECT_EQ(errors[0], "write on handle 42, which is not open");
    EXPECT_EQ(errors[1], "close of handle 42, which is not open");
    EXPECT_EQ(errors[2], "open of unknown pipe \"PIPE02\"");
    EXPECT_EQ(errors[3], "write of 4 bytes on PIPE01");
    EXPECT_EQ(errors[4], "read on PIPE00");
    EXPECT_NE(errors[5].find("UsbDeviceIoControl"), std::string::npos);
    // Both pipes were closed, so no handle is left open.
    EXPECT_EQ(host.openHandleCount(), 0u);
}

TEST_F(InProcessPrinterHostTest, EntryPointsFailWhenTheHostIsGone)
{
    // The library outlives the host it was bound to, which is destroyed at the end of the inner
    // block.
    VendorUsbLibrary orphan;
    {
        VirtualClock otherClock;
        InProcessPrinterHost other(otherClock);
        other.AddPrinter();
        other.Bind(orphan);
    }
    // Once the host is gone, each entry point returns its failure value: 0 from SetVenderID and -1
    // from UsbOpenCont.
    EXPECT_EQ(orphan.SetVenderID(0x1F0C), 0);
    EXPECT_EQ(orphan.UsbOpenCont(0, 0), -1);
}

}  // namespace
}  // namespace korvel::sim::testing
