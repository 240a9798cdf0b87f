// The channel's life: identifiers, counting printers, opening and closing the
// pipes, and exact-length transfers with their error codes.
#include "tests/link/LinkFixture.h"
#include "tests/support/CaseName.h"

#include <gmock/gmock.h>

#include <array>
#include <functional>

namespace korvel::test {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using UsbChannelTest = LinkFixture;

TEST_F(UsbChannelTest, NewChannelIsClosedWithoutError)
{
    // A new channel has error 0, and IsOpen is false for every number tried, even -1 and 2.
    EXPECT_EQ(channel.lastError(), 0);
    for (int pipe : {-1, 0, 1, 2}) {
        EXPECT_FALSE(channel.IsOpen(pipe)) << "pipe " << pipe;
    }
}

// --- SetIds ---

struct IdCase {
    const char* text;
    // The value the text must parse to, kept to 16 bits.
    std::uint16_t expected;
};

// Known by the text it parses, as gtest quotes a string.
void PrintTo(const IdCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.text);
}

class SetIdsTest : public LinkFixture, public ::testing::WithParamInterface<IdCase> {};

TEST_P(SetIdsTest, ParsesHexadecimalAndKeepsLow16Bits)
{
    // Both identifiers go through the same parse: leading whitespace, an optional sign and an
    // optional 0x prefix are taken, then hex digits up to the first other character, and only the
    // low 16 bits remain. So "12345" gives 0x2345, "-1" gives 0xFFFF, "1F 0C" stops at the space
    // with 0x1F, and text with no digits gives 0.
    channel.SetIds(GetParam().text, GetParam().text);
    EXPECT_EQ(channel.vendorId(), GetParam().expected);
    EXPECT_EQ(channel.productId(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, SetIdsTest,
                         ::testing::Values(IdCase{"1F0C", 0x1F0C}, IdCase{"52a7", 0x52A7}, IdCase{" 0x1f0c", 0x1F0C},
                                           IdCase{"\t\n0X52A7", 0x52A7}, IdCase{"+1f", 0x001F}, IdCase{"-1", 0xFFFF},
                                           IdCase{"-0x10", 0xFFF0}, IdCase{"12345", 0x2345}, IdCase{"1f0cZZ", 0x1F0C},
                                           IdCase{"1F 0C", 0x001F}, IdCase{"zz", 0}, IdCase{"", 0}, IdCase{"0x", 0},
                                           IdCase{"0xg1", 0}, IdCase{"- 1", 0}));

TEST_F(UsbChannelTest, PackageIdsReachTheVendorLibrary)
{
    // The fixture's "1F0C" and "52A7" are logged by the fake in lowercase hex, and the product id
    // goes as a list of one.
    EXPECT_EQ(channel.vendorId(), 0x1F0C);
    EXPECT_EQ(channel.productId(), 0x52A7);
    ASSERT_TRUE(channel.Open());
    EXPECT_THAT(vendor.calls, ElementsAre("SetVenderID 1f0c", "SetProductID 52a7 count 1", "UsbOpenBulk PIPE00 0",
                                          "UsbOpenBulk PIPE01 0"));
}

// --- CountPrinters ---

struct CountCase {
    const char* name;
    int printers;
    // Pipe name and device index whose open the fake makes fail.
    std::vector<std::pair<std::string, int>> failingOpens;
    int expected;
};

class CountPrintersTest : public LinkFixture, public ::testing::WithParamInterface<CountCase> {};

// CountPrinters probes device 0, 1, 2 and so on, opening the control, write and read pipe of each;
// a device counts only if all three open. The first device that fails ends the count, so in
// "GapStopsTheCount" device 2 is never reached. Every handle the count opened is closed again, and
// the channel stays closed with error 0.
TEST_P(CountPrintersTest, CountsConsecutiveDevicesWithAllThreePipes)
{
    vendor.printerCount = GetParam().printers;
    for (const auto& [pipe, device] : GetParam().failingOpens) {
        vendor.FailOpen(pipe, device);
    }
    EXPECT_EQ(channel.CountPrinters(), GetParam().expected);
    EXPECT_THAT(LeftOpen(), IsEmpty());
    EXPECT_FALSE(channel.IsOpen(0));
    EXPECT_FALSE(channel.IsOpen(1));
    EXPECT_EQ(channel.lastError(), 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, CountPrintersTest,
                         ::testing::Values(CountCase{"NoPrinter", 0, {}, 0}, CountCase{"OnePrinter", 1, {}, 1},
                                           CountCase{"TwoPrinters", 2, {}, 2},
                                           CountCase{"ControlPipeOfFirstFails", 1, {{kControlPipe, 0}}, 0},
                                           CountCase{"WritePipeOfFirstFails", 2, {{"PIPE00", 0}}, 0},
                                           CountCase{"ReadPipeOfSecondFails", 3, {{"PIPE01", 1}}, 1},
                                           CountCase{"GapStopsTheCount", 3, {{kControlPipe, 1}}, 1}),
                         CaseName());

TEST_F(UsbChannelTest, CountTriesAllThreePipesOfEachDeviceInOrder)
{
    vendor.printerCount = 2;
    // The control pipe of device 0 fails, yet its write and read pipes are still tried before the
    // count gives up without touching device 1.
    vendor.FailOpen(kControlPipe, 0);
    EXPECT_EQ(channel.CountPrinters(), 0);
    EXPECT_THAT(vendor.calls, ElementsAre("SetVenderID 1f0c", "SetProductID 52a7 count 1", "UsbOpenCont 0 0",
                                          "UsbOpenBulk PIPE00 0", "UsbOpenBulk PIPE01 0"));
    EXPECT_THAT(LeftOpen(), IsEmpty());
}

TEST_F(UsbChannelTest, CountClosesEachPassBeforeTheNext)
{
    vendor.printerCount = 2;
    ASSERT_EQ(channel.CountPrinters(), 2);
    // openedHandles lists handles in the order the fake gave them out, so the first three closes
    // matching the first three opens shows device 0 released before device 1 was probed.
    ASSERT_EQ(vendor.openedHandles.size(), 6u);
    // The three handles of device 0 are closed before device 1 is opened.
    const std::vector<int> firstPass(vendor.openedHandles.begin(), vendor.openedHandles.begin() + 3);
    EXPECT_EQ(std::vector<int>(pipes.closed.begin(), pipes.closed.begin() + 3), firstPass);
}

TEST_F(UsbChannelTest, CountIsZeroWhenTheVendorIdIsRefused)
{
    // A result of 0 from SetVenderID counts as refusal, and the count stops without setting the
    // product id.
    vendor.venderIdResult = 0;
    EXPECT_EQ(channel.CountPrinters(), 0);
    EXPECT_THAT(vendor.calls, ElementsAre("SetVenderID 1f0c"));
}

TEST_F(UsbChannelTest, CountEndsWhenEveryIndexClaimsAPrinter)
{
    // The fake claims more printers than the count probes, so the probe has a bound of its own;
    // the test pins it only between 2 and the claimed number.
    vendor.printerCount = 1'000'000;
    const int count = channel.CountPrinters();
    EXPECT_GT(count, 2);
    EXPECT_LT(count, vendor.printerCount);
    EXPECT_THAT(LeftOpen(), IsEmpty());
}

TEST_F(UsbChannelTest, CountLeavesAnOpenChannelAndItsErrorAlone)
{
    OpenChannel();
    const std::vector<int> channelHandles{WriteHandle(), ReadHandle()};
    pipes.QueueWriteResult(-1);
    const std::uint8_t byte = 0;
    // Forces lastError to 101 before counting, to show that the count leaves it as it was.
    channel.Write(&byte, 1);
    ASSERT_EQ(channel.lastError(), 101);

    // The count opens its own handles for device 0 alongside the channel's and closes only those,
    // so the channel's two handles are all that LeftOpen finds.
    EXPECT_EQ(channel.CountPrinters(), 1);
    EXPECT_TRUE(channel.IsOpen(0));
    EXPECT_TRUE(channel.IsOpen(1));
    EXPECT_EQ(channel.lastError(), 101);
    EXPECT_EQ(LeftOpen(), channelHandles);
}

// --- Open and Close ---

TEST_F(UsbChannelTest, OpenTakesBothBulkPipesOfTheFirstPrinterOnly)
{
    // With two printers present, Open uses device 0 only and never the control pipe.
    vendor.printerCount = 2;
    ASSERT_TRUE(channel.Open());
    EXPECT_EQ(channel.lastError(), 0);
    EXPECT_TRUE(channel.IsOpen(0));
    EXPECT_TRUE(channel.IsOpen(1));
    EXPECT_THAT(vendor.calls, ElementsAre("SetVenderID 1f0c", "SetProductID 52a7 count 1", "UsbOpenBulk PIPE00 0",
                                          "UsbOpenBulk PIPE01 0"));
}

TEST_F(UsbChannelTest, OpenDoesNotNeedTheControlPipe)
{
    vendor.FailOpen(kControlPipe, 0);
    EXPECT_TRUE(channel.Open());
}

TEST_F(UsbChannelTest, OpenOnAnOpenChannelFailsAndKeepsThePipes)
{
    OpenChannel();
    // Opening an open channel fails with 1 before any vendor call and closes nothing; the write
    // below still goes to the first write pipe.
    EXPECT_FALSE(channel.Open());
    EXPECT_EQ(channel.lastError(), 1);
    EXPECT_THAT(vendor.calls, IsEmpty());
    EXPECT_THAT(pipes.closed, IsEmpty());

    const std::array<std::uint8_t, 2> bytes{0xAB, 0xCD};
    EXPECT_EQ(channel.Write(bytes.data(), 2), 2u);
    ASSERT_EQ(pipes.writes.size(), 1u);
    EXPECT_EQ(pipes.writes[0].handle, WriteHandle());
}

struct OpenFailureCase {
    const char* name;
    std::vector<std::string> failingPipes;
};

class OpenFailureTest : public LinkFixture, public ::testing::WithParamInterface<OpenFailureCase> {};

// Any failing bulk pipe makes Open fail with 100 and leaves both pipes closed, closing the one
// that did open.
TEST_P(OpenFailureTest, LeavesBothPipesClosedWithOpenFailed)
{
    for (const auto& pipe : GetParam().failingPipes) {
        vendor.FailOpen(pipe, 0);
    }
    EXPECT_FALSE(channel.Open());
    EXPECT_EQ(channel.lastError(), 100);
    EXPECT_FALSE(channel.IsOpen(0));
    EXPECT_FALSE(channel.IsOpen(1));
    EXPECT_THAT(LeftOpen(), IsEmpty());
    // The read pipe is tried even when the write pipe failed.
    EXPECT_THAT(vendor.calls, ElementsAre("SetVenderID 1f0c", "SetProductID 52a7 count 1", "UsbOpenBulk PIPE00 0",
                                          "UsbOpenBulk PIPE01 0"));
}

INSTANTIATE_TEST_SUITE_P(Pipes, OpenFailureTest,
                         ::testing::Values(OpenFailureCase{"WritePipe", {"PIPE00"}},
                                           OpenFailureCase{"ReadPipe", {"PIPE01"}},
                                           OpenFailureCase{"BothPipes", {"PIPE00", "PIPE01"}}),
                         CaseName());

TEST_F(UsbChannelTest, OpenWhenOnlyTheReadPipeFailsClosesTheWritePipe)
{
    vendor.FailOpen("PIPE01", 0);
    ASSERT_FALSE(channel.Open());
    EXPECT_THAT(pipes.closed, ElementsAre(WriteHandle()));
}

TEST_F(UsbChannelTest, OpenWhenTheVendorIdIsRefusedIsNotReady)
{
    // A refused vendor id fails with 1, not 100, and SetProductID is never called.
    vendor.venderIdResult = 0;
    EXPECT_FALSE(channel.Open());
    EXPECT_EQ(channel.lastError(), 1);
    EXPECT_THAT(vendor.calls, ElementsAre("SetVenderID 1f0c"));
}

TEST_F(UsbChannelTest, NoPrinterConnectedFailsToOpen)
{
    vendor.printerCount = 0;
    EXPECT_FALSE(channel.Open());
    EXPECT_EQ(channel.lastError(), 100);
}

TEST_F(UsbChannelTest, NegativeHandlesCountAsFailedOpens)
{
    // Failed opens here return -2, not -1, and are still taken as failures, both by Open and by
    // the count.
    vendor.failedOpenResult = -2;
    vendor.FailOpen("PIPE01", 0);
    EXPECT_FALSE(channel.Open());
    EXPECT_EQ(channel.lastError(), 100);
    EXPECT_FALSE(channel.IsOpen(1));
    EXPECT_THAT(pipes.closed, ElementsAre(WriteHandle()));

    vendor.FailOpen(kControlPipe, 0);
    EXPECT_EQ(channel.CountPrinters(), 0);
    EXPECT_THAT(LeftOpen(), IsEmpty());
}

TEST_F(UsbChannelTest, SuccessfulOpenClearsAnEarlierError)
{
    // The 100 from the failed open is reset to 0 by the next successful Open.
    vendor.printerCount = 0;
    ASSERT_FALSE(channel.Open());
    vendor.printerCount = 1;
    ASSERT_TRUE(channel.Open());
    EXPECT_EQ(channel.lastError(), 0);
}

TEST_F(UsbChannelTest, CloseReleasesBothPipesOnceAndAllowsReopening)
{
    OpenChannel();
    const int writeHandle = WriteHandle();
    const int readHandle = ReadHandle();
    channel.Close();
    EXPECT_FALSE(channel.IsOpen(0));
    EXPECT_FALSE(channel.IsOpen(1));
    // The second Close finds nothing open, so each handle appears once, the write handle first.
    channel.Close();
    EXPECT_THAT(pipes.closed, ElementsAre(writeHandle, readHandle));

    ASSERT_TRUE(channel.Open());
    // The fake hands out a fresh number for each open, so a reopened write pipe has a different
    // handle.
    EXPECT_NE(WriteHandle(), writeHandle);
    EXPECT_TRUE(channel.IsOpen(0));
}

TEST_F(UsbChannelTest, CloseOnANewChannelDoesNothing)
{
    channel.Close();
    EXPECT_THAT(pipes.closed, IsEmpty());
}

TEST_F(UsbChannelTest, DestructorClosesThePipes)
{
    {
        // A second channel over the fixture's library, pipes and clock, destroyed while still
        // open.
        UsbChannel local(library, pipes, clock);
        local.SetIds("1F0C", "52A7");
        ASSERT_TRUE(local.Open());
    }
    EXPECT_THAT(LeftOpen(), IsEmpty());
}

// --- Null entry points ---

struct NullEntryCase {
    const char* name;
    std::function<void(VendorUsbLibrary&)> unbind;
    // expectedCount is what CountPrinters returns, opens is whether the following Open succeeds,
    // and errorAfterOpen is the lastError after that Open.
    int expectedCount;
    bool opens;
    std::int32_t errorAfterOpen;
};

class NullEntryPointTest : public LinkFixture, public ::testing::WithParamInterface<NullEntryCase> {};

TEST_P(NullEntryPointTest, CountsAsAFailedCall)
{
    // A null entry point acts as a failed or skipped call. Without SetVenderID the count is 0 and
    // Open fails with 1, and without SetProductID both still work. Without UsbOpenCont the count
    // is 0 but Open succeeds, as Open uses only the bulk pipes. Without UsbOpenBulk the count is 0
    // and Open fails with 100.
    GetParam().unbind(library);
    EXPECT_EQ(channel.CountPrinters(), GetParam().expectedCount);
    EXPECT_EQ(channel.Open(), GetParam().opens);
    EXPECT_EQ(channel.lastError(), GetParam().errorAfterOpen);
    EXPECT_EQ(channel.IsOpen(0), GetParam().opens);
    EXPECT_EQ(channel.IsOpen(1), GetParam().opens);
    channel.Close();
    EXPECT_THAT(LeftOpen(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, NullEntryPointTest,
    ::testing::Values(NullEntryCase{"SetVenderID", [](VendorUsbLibrary& l) { l.SetVenderID = nullptr; }, 0, false, 1},
                      NullEntryCase{"SetProductID", [](VendorUsbLibrary& l) { l.SetProductID = nullptr; }, 1, true, 0},
                      NullEntryCase{"UsbOpenCont", [](VendorUsbLibrary& l) { l.UsbOpenCont = nullptr; }, 0, true, 0},
                      NullEntryCase{"UsbOpenBulk", [](VendorUsbLibrary& l) { l.UsbOpenBulk = nullptr; }, 0, false,
                                    100}),
    CaseName());

TEST_F(UsbChannelTest, WithoutUsbOpenBulkNoPipeIsTriedAndTheControlPipeIsClosed)
{
    // Without UsbOpenBulk the count still opens the control pipe of device 0, then closes it
    // before giving up.
    library.UsbOpenBulk = nullptr;
    EXPECT_EQ(channel.CountPrinters(), 0);
    EXPECT_THAT(vendor.calls, ElementsAre("SetVenderID 1f0c", "SetProductID 52a7 count 1", "UsbOpenCont 0 0"));
    EXPECT_THAT(LeftOpen(), IsEmpty());
}

// --- Write and Read ---

TEST_F(UsbChannelTest, TransfersOnAClosedChannelAreNotReady)
{
    std::array<std::uint8_t, 4> buffer{};
    // On a closed channel Write and Read both return 0 and set error 1 without reaching the pipes.
    EXPECT_EQ(channel.Write(buffer.data(), 4), 0u);
    EXPECT_EQ(channel.lastError(), 1);
    EXPECT_EQ(channel.Read(buffer.data(), 4), 0u);
    EXPECT_EQ(channel.lastError(), 1);
    EXPECT_THAT(pipes.writes, IsEmpty());
    EXPECT_THAT(pipes.reads, IsEmpty());
}

TEST_F(UsbChannelTest, WriteSendsTheBytesToTheWritePipeInOneTransfer)
{
    OpenChannel();
    const std::array<std::uint8_t, 3> bytes{0x01, 0x02, 0x03};
    EXPECT_EQ(channel.Write(bytes.data(), 3), 3u);
    // Without a timeout argument the transfer uses kCommandTimeoutMs; a given timeout, here 45 000
    // ms, is passed to the pipe as it is.
    EXPECT_EQ(channel.Write(bytes.data(), 2, 45'000), 2u);
    ASSERT_EQ(pipes.writes.size(), 2u);
    EXPECT_EQ(pipes.writes[0].handle, WriteHandle());
    EXPECT_EQ(pipes.writes[0].bytes, Bytes({0x01, 0x02, 0x03}));
    EXPECT_EQ(pipes.writes[0].timeoutMs, kCommandTimeoutMs);
    EXPECT_EQ(pipes.writes[1].bytes, Bytes({0x01, 0x02}));
    EXPECT_EQ(pipes.writes[1].timeoutMs, 45'000u);
    EXPECT_EQ(channel.lastError(), 0);
}

TEST_F(UsbChannelTest, ReadTakesOneTransferFromTheReadPipe)
{
    OpenChannel();
    pipes.QueueReply({0xE4, 0x47});
    std::array<std::uint8_t, 2> buffer{};
    EXPECT_EQ(channel.Read(buffer.data(), 2), 2u);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 2>{0xE4, 0x47}));
    ASSERT_EQ(pipes.reads.size(), 1u);
    EXPECT_EQ(pipes.reads[0].handle, ReadHandle());
    EXPECT_EQ(pipes.reads[0].size, 2u);
    EXPECT_EQ(pipes.reads[0].timeoutMs, kCommandTimeoutMs);
}

TEST_F(UsbChannelTest, EveryTransferCarriesTheCallerWhileItWaits)
{
    OpenChannel();
    pipes.QueueReply({0xE4});
    std::array<std::uint8_t, 1> buffer{};
    channel.Write(buffer.data(), 1);
    // The callback set here is handed to every later transfer, reads as well as writes; before it
    // is set, none is handed over.
    channel.SetWhileWaiting([] {});
    channel.Write(buffer.data(), 1, 45'000);
    channel.Read(buffer.data(), 1);
    ASSERT_EQ(pipes.writes.size(), 2u);
    EXPECT_FALSE(pipes.writes[0].whileWaitingGiven) << "nothing set yet";
    EXPECT_TRUE(pipes.writes[1].whileWaitingGiven);
    ASSERT_EQ(pipes.reads.size(), 1u);
    EXPECT_TRUE(pipes.reads[0].whileWaitingGiven);
}

struct TransferCase {
    const char* name;
    bool isRead;
    long pipeResult;  // what the pipe reports for an 8-byte transfer
    // The count Read or Write must return.
    std::uint32_t expected;
    std::int32_t expectedError;
};

class TransferOutcomeTest : public LinkFixture, public ::testing::WithParamInterface<TransferCase> {};

// A transfer returns the count the pipe reported when it lies between 0 and the requested length,
// and 0 when it is negative or larger, so 9 of 8 gives 0. Anything but the exact length sets 101.
TEST_P(TransferOutcomeTest, ResultAndLastError)
{
    OpenChannel();
    std::array<std::uint8_t, 8> buffer{};
    std::uint32_t result = 0;
    if (GetParam().isRead) {
        pipes.QueueReadResult(GetParam().pipeResult, Bytes(8, 0x55));
        result = channel.Read(buffer.data(), 8);
    } else {
        pipes.QueueWriteResult(GetParam().pipeResult);
        result = channel.Write(buffer.data(), 8);
    }
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_EQ(channel.lastError(), GetParam().expectedError);
    EXPECT_TRUE(channel.IsOpen(0));  // a failed transfer leaves the pipes to the caller
    EXPECT_TRUE(channel.IsOpen(1));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, TransferOutcomeTest,
    ::testing::Values(TransferCase{"WriteComplete", false, 8, 8, 0}, TransferCase{"WriteFails", false, -1, 0, 101},
                      TransferCase{"WriteShort", false, 5, 5, 101}, TransferCase{"WriteNothing", false, 0, 0, 101},
                      TransferCase{"WriteOverlong", false, 9, 0, 101}, TransferCase{"ReadComplete", true, 8, 8, 0},
                      TransferCase{"ReadFails", true, -1, 0, 101}, TransferCase{"ReadShort", true, 3, 3, 101},
                      TransferCase{"ReadNothing", true, 0, 0, 101}, TransferCase{"ReadOverlong", true, 40, 0, 101}),
    CaseName());

TEST_F(UsbChannelTest, ShortReadGivesItsCountAndTransferFailed)
{
    OpenChannel();
    pipes.QueueReply(Bytes(20, 0x11));
    std::array<std::uint8_t, 28> buffer{};
    // A read of 20 bytes for a 28-byte request returns 20 and still sets 101: the count shows how
    // much arrived, while the error marks the read as failed.
    EXPECT_EQ(channel.Read(buffer.data(), 28), 20u);
    EXPECT_EQ(channel.lastError(), 101);
}

TEST_F(UsbChannelTest, SuccessAfterAFailureKeepsTransferFailed)
{
    OpenChannel();
    std::array<std::uint8_t, 4> buffer{};
    ASSERT_EQ(channel.Read(buffer.data(), 4), 0u);  // nothing queued: the read times out
    ASSERT_EQ(channel.lastError(), 101);

    pipes.QueueReply(Bytes(4, 0x22));
    // The later complete read and write leave the 101 in place; the only reset seen in these tests
    // is a successful Open.
    EXPECT_EQ(channel.Read(buffer.data(), 4), 4u);
    EXPECT_EQ(channel.Write(buffer.data(), 4), 4u);
    EXPECT_EQ(channel.lastError(), 101);
}

}  // namespace
}  // namespace korvel::test
