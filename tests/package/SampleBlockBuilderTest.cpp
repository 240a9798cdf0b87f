// The sample block builder: any data sum is reached, records follow the layout's
// sections, and the result is well-formed S-record text.
#include "package/tools/SampleBlockBuilder.h"

#include "srecord/SRecordStream.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvel::tools {
namespace {

// Tests build a sample S-record block from a layout and a target 16-bit data sum, then parse the
// text back to check the sum, where records are cut, that output repeats exactly, and the optional
// final line end. Parse feeds the whole text in one call and then calls Finish, so complete(),
// errorText() and the counters describe the finished stream. SmallLayout supplies a fresh
// two-section layout each time, so a test can change its own copy.
srec::SRecordStream Parse(const std::string& text)
{
    srec::SRecordStream stream;
    stream.Feed(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    stream.Finish();
    return stream;
}

SampleBlockLayout SmallLayout()
{
    // Sections of 5 and 500 bytes in 8-byte records: 5 | 62 x 8, 4; then 16 | 8, 8.
    return {"SMALL.mot", 0, {'H'}, 8, {{0x1000, {5, 500}}, {0x2000, {16}}}, true, 7};
}

TEST(SampleBlockBuilder, ReachesEveryDataSum)
{
    // The sums cover both ends of the 16-bit range, the 0x7FFF/0x8000 boundary and one value in
    // between.
    const std::uint16_t sums[] = {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFF, 0x6CA8};
    for (const std::uint16_t sum : sums) {
        const srec::SRecordStream stream = Parse(BuildSampleBlock(SmallLayout(), sum));
        // ASSERT skips the sum check for a stream that failed to parse, and errorText() says why.
        ASSERT_TRUE(stream.complete()) << stream.errorText();
        EXPECT_EQ(stream.dataSum(), sum);
    }
}

TEST(SampleBlockBuilder, CutsRecordsAtSectionEnds)
{
    const std::string text = BuildSampleBlock(SmallLayout(), 0x1234);
    const srec::SRecordStream stream = Parse(text);
    // 521 is 5 + 500 bytes in the first section plus 16 in the second.
    EXPECT_EQ(stream.dataByteCount(), 521u);
    // One header record, 64 data records for the first section (1 + 62 + 1) and 2 for the second,
    // then one end record.
    EXPECT_EQ(stream.recordCount(), 1u + 66u + 1u);
    // Each search starts with CRLF so it matches a record start; the count byte is 4 address bytes
    // + data + 1 checksum, e.g. 0x0A = 4 + 5 + 1, and 0x11F5 = 0x1000 + 5 + 62 * 8.
    EXPECT_NE(text.find("\r\nS30A00001000"), std::string::npos) << "5-byte record at 1000";
    EXPECT_NE(text.find("\r\nS30D00001005"), std::string::npos) << "8-byte record at 1005";
    EXPECT_NE(text.find("\r\nS309000011F5"), std::string::npos) << "4-byte record at 11F5";
    EXPECT_NE(text.find("\r\nS30D00002008"), std::string::npos) << "second run";
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(SampleBlockBuilder, IsTheSameEveryTime)
{
    EXPECT_EQ(BuildSampleBlock(SmallLayout(), 0xBEB3), BuildSampleBlock(SmallLayout(), 0xBEB3));
}

TEST(SampleBlockBuilder, CanLeaveOutTheFinalLineEnd)
{
    SampleBlockLayout layout = SmallLayout();
    layout.finalLineEnd = false;
    const std::string text = BuildSampleBlock(layout, 0);
    // With finalLineEnd off, the text ends with the S7 end record itself, not with a CRLF after
    // it.
    EXPECT_EQ(text.substr(text.rfind("\r\n") + 2, 4), "S705");
    EXPECT_TRUE(Parse(text).complete());
}

TEST(SampleBlockBuilder, RefusesADataSumOutOfReach)
{
    // A single data byte cannot add up to 0x8000, so the builder must throw instead of returning a
    // block with a wrong sum.
    const SampleBlockLayout tiny = {"TINY.mot", 0, {}, 16, {{0, {1}}}, true, 1};
    EXPECT_THROW(BuildSampleBlock(tiny, 0x8000), std::invalid_argument);
}

}  // namespace
}  // namespace korvel::tools
