// The record of transfers: its clock across the tick counter's wrap, the protocol
// error summary and the entry limit of a long-running daemon.
#include "sim/model/TransferRecord.h"

#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

namespace korvel::sim {
namespace {

// A transfer on printer 0. A non-empty error makes it a protocol error as well.
TransferEntry Transfer(const std::string& summary, const std::string& error = {})
{
    TransferEntry entry;
    entry.printer = 0;
    entry.pipe = "PIPE00";
    entry.summary = summary;
    entry.protocolError = error;
    return entry;
}

// The clock starts 0x100 ticks short of the 32-bit wrap. Times count from the record's creation,
// so the second entry reads 0x180 even though the raw counter has wrapped to 0x80.
TEST(TransferRecordTest, TimeRunsOnAcrossTheTickWrap)
{
    VirtualClock clock(0xFFFFFF00u);
    TransferRecord record(clock);
    clock.Advance(0x80);
    record.Add(Transfer("before the wrap"));
    clock.Advance(0x100);
    record.Add(Transfer("after the wrap"));
    EXPECT_EQ(record.entries()[0].timeMs, 0x80u);
    EXPECT_EQ(record.entries()[1].timeMs, 0x180u);
}

// With no errors the summary is "none". An error entry names its printer and its time in
// milliseconds, 250 here.
TEST(TransferRecordTest, ProtocolErrorsAreKeptApartAndSummarised)
{
    VirtualClock clock;
    TransferRecord record(clock);
    EXPECT_EQ(record.ErrorSummary(), "none");
    record.Add(Transfer("version request"));
    clock.Advance(250);
    record.Add(Transfer("unknown command 1B 7A", "unknown command 1B 7A"));
    ASSERT_EQ(record.protocolErrors().size(), 1u);
    EXPECT_EQ(record.ErrorSummary(), "printer 0 at 250 ms: unknown command 1B 7A");
}

// With a limit of two, the third entry drops "a" from entries. Observers still saw all three,
// including the event from AddEvent, and a's protocol error stays.
TEST(TransferRecordTest, ObserversSeeEveryEntryAndTheLimitDropsTheOldest)
{
    VirtualClock clock;
    TransferRecord record(clock);
    std::vector<std::string> seen;
    record.AddObserver([&seen](const TransferEntry& entry) { seen.push_back(entry.summary); });
    record.SetEntryLimit(2);
    record.Add(Transfer("a", "bad a"));
    record.AddEvent(0, "b");
    record.Add(Transfer("c"));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(record.entries().size(), 2u);
    EXPECT_EQ(record.entries().front().summary, "b");
    EXPECT_TRUE(record.entries().front().IsEvent());
    EXPECT_EQ(record.protocolErrors().size(), 1u) << "errors outlive dropped entries";
}

}  // namespace
}  // namespace korvel::sim
