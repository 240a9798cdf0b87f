/*
 * Checks both directions of the trace format: TraceBytesText writes uppercase two-digit hex
 * separated by single spaces and, past its limit, ends with " ...". ParseTraceBytes reads that
 * exact form back, accepting lowercase digits and reporting a cut, and refuses any other spacing,
 * digit count or placement of the dots.
 */
#include "link/TraceBytes.h"

#include <gtest/gtest.h>

#include <array>

namespace korvel {
namespace {

TEST(TraceBytesTest, WholeOrCutAndReadBackAsWritten)
{
    const std::array<std::uint8_t, 4> bytes{0xE4, 0x01, 0x0A, 0xFF};
    EXPECT_EQ(TraceBytesText(bytes.data(), bytes.size(), 64), "E4 01 0A FF");
    EXPECT_EQ(TraceBytesText(bytes.data(), bytes.size(), 2), "E4 01 ...");
    EXPECT_EQ(TraceBytesText(bytes.data(), 0, 64), "");

    const auto whole = ParseTraceBytes("E4 01 0a FF");
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->bytes, (std::vector<std::uint8_t>{0xE4, 0x01, 0x0A, 0xFF}));
    EXPECT_FALSE(whole->cut);
    const auto cut = ParseTraceBytes("E4 01 ...");
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->bytes.size(), 2U);
    EXPECT_TRUE(cut->cut);
    EXPECT_TRUE(ParseTraceBytes("")->bytes.empty());
}

TEST(TraceBytesTest, AnythingElseIsRefused)
{
    for (const char* text : {"E", "E4  01", "E401", " E4", "E4 ", "G0", "E4 ... 01", "E4 ..", "E4,01", "..."}) {
        EXPECT_FALSE(ParseTraceBytes(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace korvel
