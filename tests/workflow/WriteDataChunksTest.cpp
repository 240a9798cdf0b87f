// How one image goes over the data pipe: whole 4096-byte blocks back to back,
// the last one padded with zero bytes, all under the kind's time limit.
#include "WorkflowFixture.h"

#include "link/UsbChannel.h"
#include "ui/ProgressDialog.h"

#include <numeric>

namespace korvel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps a copy of every write before the printer sees it.
class RecordingPipes final : public PipeIo {
public:
    // Passes every call through to the wrapped PipeIo unchanged and only adds a record of each
    // write's bytes, so a test can check the exact size and content of every block that
    // WriteDataChunks hands to the link.
    explicit RecordingPipes(PipeIo& inner) : inner_(inner) {}

    long Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
               const WhileWaiting& whileWaiting) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // The copy is taken before the inner write runs, so a write that the printer then refuses
        // is still in writes.
        writes.emplace_back(bytes, bytes + size);
        return inner_.Write(handle, data, size, timeoutMs, whileWaiting);
    }
    long Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
              const WhileWaiting& whileWaiting) override
    {
        return inner_.Read(handle, buffer, size, timeoutMs, whileWaiting);
    }
    void Close(int handle) override { inner_.Close(handle); }

    std::vector<Bytes> writes;

private:
    PipeIo& inner_;
};

class WriteDataChunksTest : public WorkflowFixture {
public:
    // The order matters: the printer is added before StartTool so the tool's startup check finds
    // it, and the channel opens with the ids before the writes are cleared, so writes holds only
    // what the test body sends.
    void SetUp() override
    {
        WorkflowFixture::SetUp();
        printer = &host.AddPrinter(PrinterNeedingUpdate());
        StartTool();
        channel.SetIds("1F0C", "52A7");
        ASSERT_TRUE(channel.Open());
        pipes.writes.clear();
    }

    // Bytes count up from 1 and wrap through 0 after 255, e.g. Image(3) is {1, 2, 3}, so the data
    // is not mistaken for padding.
    static Bytes Image(std::size_t length)
    {
        Bytes image(length);
        std::iota(image.begin(), image.end(), std::uint8_t{1});
        return image;
    }

    sim::SimulatedPrinter* printer = nullptr;
    // Declared before channel because channel keeps a reference to it and members are built in
    // declaration order.
    RecordingPipes pipes{host};
    UsbChannel channel{library, pipes, clock};
};

// An image length and the write sizes expected for it, in order.
struct ChunkCase {
    std::uint32_t length;
    std::vector<std::size_t> writeSizes;
};

std::string LengthName(const ChunkCase& c)
{
    return "Length" + std::to_string(c.length);
}

// Lets gtest name a failing case by its length instead of dumping the struct's bytes.
void PrintTo(const ChunkCase& c, std::ostream* os)
{
    *os << LengthName(c);
}

class ChunkSizesTest : public WriteDataChunksTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkSizesTest, WholeBlocksThenOnePaddedBlock)
{
    const Bytes image = Image(GetParam().length);
    int outcome = -1;
    ASSERT_TRUE(
        dialog->dataTransfer().WriteDataChunks(channel, image.data(), GetParam().length, 120000, nullptr, &outcome));
    EXPECT_EQ(outcome, 0);

    std::vector<std::size_t> sizes;
    Bytes sent;
    for (const Bytes& write : pipes.writes) {
        sizes.push_back(write.size());
        sent.insert(sent.end(), write.begin(), write.end());
    }
    EXPECT_EQ(sizes, GetParam().writeSizes);
    ASSERT_GE(sent.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), sent.begin())) << "the data went out as stored";
    EXPECT_TRUE(std::all_of(sent.begin() + static_cast<long>(image.size()), sent.end(), [](auto b) { return b == 0; }))
        << "padding is zero bytes";
}

// The expected sizes encode the rule: whole 4096-byte blocks, then a remainder r of 1..4095 bytes
// padded to (r / 64 + 1) * 64. So 1 and 63 give 64, 64 and 100 give 128, 4095 gives 4096, and
// length 0 sends nothing.
INSTANTIATE_TEST_SUITE_P(Lengths, ChunkSizesTest,
                         ::testing::Values(ChunkCase{0, {}}, ChunkCase{1, {64}}, ChunkCase{63, {64}},
                                           ChunkCase{64, {128}}, ChunkCase{100, {128}}, ChunkCase{4095, {4096}},
                                           ChunkCase{4096, {4096}}, ChunkCase{8192, {4096, 4096}},
                                           ChunkCase{4096 + 64, {4096, 128}}, ChunkCase{4096 + 4095, {4096, 4096}}),
                         [](const auto& test) { return LengthName(test.param); });

TEST_F(WriteDataChunksTest, LimitPassingDuringTheLastWholeBlockIsATimeOut)
{
    // At 4096 bytes a second each whole block takes 1000 ms of virtual time, so a limit of 1999 ms
    // runs out while the second block is being sent.
    printer->scenario().linkRate = 4096;  // a block a second
    const Bytes image = Image(2 * 4096 + 10);
    int outcome = -1;
    EXPECT_FALSE(dialog->dataTransfer().WriteDataChunks(channel, image.data(), static_cast<std::uint32_t>(image.size()),
                                                        1999, nullptr, &outcome));
    EXPECT_EQ(outcome, 2);
    // Both whole blocks went out; the short block never did.
    ASSERT_EQ(pipes.writes.size(), 2U);
    EXPECT_EQ(pipes.writes[1].size(), 4096U);
}

TEST_F(WriteDataChunksTest, FinalShortBlockIsNotHeldToTheLimit)
{
    // The whole block takes the entire 1000 ms limit, yet the 4000-byte remainder, padded to 4032,
    // is still sent and the call succeeds.
    printer->scenario().linkRate = 4096;
    const Bytes image = Image(4096 + 4000);
    int outcome = -1;
    EXPECT_TRUE(dialog->dataTransfer().WriteDataChunks(channel, image.data(), static_cast<std::uint32_t>(image.size()),
                                                       1000, nullptr, &outcome));
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(pipes.writes.size(), 2U);
}

TEST_F(WriteDataChunksTest, StallInTheFinalBlockIsATimeOut)
{
    // The printer stops taking data, so even the single 128-byte block cannot finish and waits
    // until the limit.
    printer->scenario().faults.stopReading = true;
    const Bytes image = Image(100);
    const std::uint64_t before = clock.Elapsed();
    int outcome = -1;
    EXPECT_FALSE(dialog->dataTransfer().WriteDataChunks(channel, image.data(), static_cast<std::uint32_t>(image.size()),
                                                        60000, nullptr, &outcome));
    EXPECT_EQ(outcome, 2);
    EXPECT_LE(clock.Elapsed() - before, 60000U + 10U) << "the stall ends at the limit";
}

TEST_F(WriteDataChunksTest, ShortWriteIsATransferFailure)
{
    const Bytes image = Image(std::size_t{3} * 4096);
    // Unplugs the printer as soon as the host records a transfer on PIPE00; the failed write ends
    // the run with outcome 101.
    host.When([](const sim::TransferEntry& entry) { return entry.pipe == "PIPE00"; }, [&] { printer->Unplug(); });
    int outcome = -1;
    EXPECT_FALSE(dialog->dataTransfer().WriteDataChunks(channel, image.data(), static_cast<std::uint32_t>(image.size()),
                                                        120000, nullptr, &outcome));
    EXPECT_EQ(outcome, 101);
    EXPECT_EQ(pipes.writes.size(), 2U) << "nothing is tried after the failed block";
}

TEST_F(WriteDataChunksTest, EachBlockAdvancesTheProgressWindowEvenPastItsBudget)
{
    printer->scenario().linkRate = 4096;
    // Five blocks at one second each take 5000 ms, well past the 2000 ms budget given to
    // SetTimeBase.
    ProgressDialog progress(toolkit, clock, 1000);
    ASSERT_TRUE(progress.Create());
    progress.SetRange(0, 100);
    progress.SetTimeBase(clock.TickCount(), 2000);
    const long pumpsBefore = toolkit.pumps;
    const Bytes image = Image(std::size_t{5} * 4096);
    // No outcome pointer is passed here, so only the return value shows success.
    EXPECT_TRUE(dialog->dataTransfer().WriteDataChunks(channel, image.data(), static_cast<std::uint32_t>(image.size()),
                                                       120000, &progress, nullptr));
    const auto& window = *toolkit.progressWindows.back();
    EXPECT_EQ(window.pos, 50) << "the bar moves by time, never past 99";
    EXPECT_GE(toolkit.pumps - pumpsBefore, 5) << "the windows stay responsive after each block";
}

}  // namespace
}  // namespace korvel::testing
