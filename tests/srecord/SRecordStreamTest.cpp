// The streaming S-record checker against well-formed and broken texts, fed whole
// and in pieces.
#include "srecord/SRecordStream.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace korvel::srec {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;

// One record with a correct count byte and checksum.
std::string Record(char type, std::uint32_t address, int addressBytes, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> bytes;
    // The count covers the address bytes, the data bytes and one checksum byte: for kData1 that is
    // 4 + 3 + 1 = 8.
    bytes.push_back(static_cast<std::uint8_t>(addressBytes + data.size() + 1));
    // The address goes out most significant byte first, so 0x2C0000 in four bytes is 00 2C 00 00.
    for (int i = addressBytes - 1; i >= 0; --i) {
        bytes.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (auto b : bytes) {
        sum += b;
    }
    // The checksum is the one's complement of the low byte of the sum of the count, address and
    // data bytes.
    bytes.push_back(static_cast<std::uint8_t>(~sum));
    std::string text = std::string("S") + type;
    for (auto b : bytes) {
        char hex[3];
        // Two upper-case hex digits per byte; the stream rejects lower case.
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    return text;
}

const std::string kHeader = Record('0', 0, 2, {});
const std::string kData1 = Record('3', 0x2C0000, 4, {0x01, 0x02, 0xFF});
const std::string kData2 = Record('3', 0x2C0003, 4, {0x10, 0x20});
const std::string kEnd = Record('7', 0x2C0000, 4, {});
const std::string kValid = kHeader + "\r\n" + kData1 + "\r\n" + kData2 + "\r\n" + kEnd + "\r\n";
// Only data bytes count toward the sum, here 0x132 from the five bytes of the two S3 records.
// Counts, addresses and checksums are left out.
constexpr std::uint16_t kValidSum = 0x01 + 0x02 + 0xFF + 0x10 + 0x20;

struct Result {
    bool complete;
    bool failed;
    std::size_t errorLine;
    std::string errorText;
    std::uint16_t sum;
    std::uint64_t bytes;
    std::size_t records;
};

// With chunk 0 the text is fed in one call. Otherwise it is fed in pieces of chunk bytes with a
// shorter last piece: 10 bytes with chunk 3 go as 3, 3, 3 and 1. Finish always follows.
Result Parse(const std::string& text, std::size_t chunk = 0)
{
    SRecordStream stream;
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    if (chunk == 0) {
        stream.Feed(data, text.size());
    } else {
        for (std::size_t at = 0; at < text.size(); at += chunk) {
            stream.Feed(data + at, std::min(chunk, text.size() - at));
        }
    }
    stream.Finish();
    return {stream.complete(), stream.failed(),        stream.errorLine(),  stream.errorText(),
            stream.dataSum(),  stream.dataByteCount(), stream.recordCount()};
}

// records counts S0 and S7 along with the two data records, giving 4, while bytes counts only the
// 5 data bytes.
TEST(SRecordStream, AcceptsAWellFormedBlock)
{
    const Result r = Parse(kValid);
    EXPECT_TRUE(r.complete) << r.errorText;
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.errorLine, 0u);
    EXPECT_EQ(r.sum, kValidSum);
    EXPECT_EQ(r.bytes, 5u);
    EXPECT_EQ(r.records, 4u);
}

TEST(SRecordStream, GivesTheSameResultWhereverTheChunksAreCut)
{
    // Every split from 0 to the full size is tried, so an empty first or last feed is included.
    for (std::size_t split = 0; split <= kValid.size(); ++split) {
        SRecordStream stream;
        const auto* data = reinterpret_cast<const std::uint8_t*>(kValid.data());
        stream.Feed(data, split);
        stream.Feed(data + split, kValid.size() - split);
        stream.Finish();
        EXPECT_TRUE(stream.complete()) << "split at " << split << ": " << stream.errorText();
        EXPECT_EQ(stream.dataSum(), kValidSum) << "split at " << split;
    }
    // 4096 is longer than the text, so that size feeds it whole.
    for (std::size_t chunk : {1u, 2u, 3u, 7u, 4096u}) {
        const Result r = Parse(kValid, chunk);
        EXPECT_TRUE(r.complete) << "chunk " << chunk << ": " << r.errorText;
        EXPECT_EQ(r.sum, kValidSum);
        EXPECT_EQ(r.records, 4u);
    }
}

// Until something follows the S7 text the stream cannot tell that the record has ended. Four zero
// bytes of padding end it, without a call to Finish.
TEST(SRecordStream, IsCompleteAsSoonAsTheS7RecordEnds)
{
    SRecordStream stream;
    const std::string beforeEnd = kHeader + "\r\n" + kData1 + "\r\n" + kEnd;
    stream.Feed(reinterpret_cast<const std::uint8_t*>(beforeEnd.data()), beforeEnd.size());
    EXPECT_FALSE(stream.complete());
    const std::uint8_t padding[4] = {};
    stream.Feed(padding, sizeof padding);
    EXPECT_TRUE(stream.complete()) << stream.errorText();
}

struct EndingCase {
    const char* name;
    std::string tail;  // what follows the S7 record text
};

class SRecordStreamEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(SRecordStreamEnding, IsAccepted)
{
    const std::string text = kHeader + "\r\n" + kData1 + "\r\n" + kEnd + GetParam().tail;
    // Each ending is fed whole, byte by byte and in fives, so a line end or padding split across
    // pieces must still be accepted.
    for (std::size_t chunk : {0u, 1u, 5u}) {
        const Result r = Parse(text, chunk);
        EXPECT_TRUE(r.complete) << r.errorText << " at line " << r.errorLine;
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, SRecordStreamEnding,
                         ::testing::Values(EndingCase{"LineEnd", "\r\n"}, EndingCase{"NoLineEnd", ""},
                                           EndingCase{"ZeroPaddingWithoutLineEnd", std::string(4000, '\0')},
                                           EndingCase{"ZeroPaddingAfterLineEnd", "\r\n" + std::string(17, '\0')},
                                           EndingCase{"BlankLinesAndPadding",
                                                      "\r\n\r\n" + std::string(3, '\0') + "\r\n"}),
                         CaseName());

struct BrokenCase {
    const char* name;
    std::string text;
    std::size_t errorLine;
    const char* errorPart;  // a piece of the error text
};

class SRecordStreamBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(SRecordStreamBroken, FailsAtTheFaultyLine)
{
    const BrokenCase& c = GetParam();
    for (std::size_t chunk : {0u, 1u, 3u}) {
        const Result r = Parse(c.text, chunk);
        EXPECT_TRUE(r.failed) << "chunk " << chunk;
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(r.errorLine, c.errorLine) << r.errorText;
        EXPECT_NE(r.errorText.find(c.errorPart), std::string::npos) << r.errorText;
    }
}

std::string WithByte(std::string record, std::size_t at, char c)
{
    // operator[] does no bounds check. In the CountTooLarge row, offset 3 is the count's second
    // digit, which turns 08 into 09 while only 8 bytes follow.
    record[at] = c;
    return record;
}

std::string Lines(std::initializer_list<std::string> records)
{
    std::string text;
    for (const auto& r : records) {
        // Every record ends with CR LF; the bare line feed and lone carriage return rows show that
        // nothing else is accepted.
        text += r + "\r\n";
    }
    return text;
}

// kData1 is "S3082C0000" "0102FF" + checksum; its checksum sits at 16..17.
INSTANTIATE_TEST_SUITE_P(
    Faults, SRecordStreamBroken,
    ::testing::Values(
        BrokenCase{"BadChecksum", Lines({kHeader, WithByte(kData1, 17, kData1[17] == '0' ? '1' : '0'), kEnd}), 2,
                   "checksum"},
        BrokenCase{"LowerCaseHex", Lines({kHeader, WithByte(kData1, 14, 'f'), kEnd}), 2, "lower-case"},
        BrokenCase{"LowerCaseType", Lines({kHeader, "s" + kData1.substr(1), kEnd}), 2, "does not start with 'S'"},
        BrokenCase{"MissingS0", Lines({kData1, kEnd}), 1, "not S0"},
        BrokenCase{"SecondS0", Lines({kHeader, kData1, kHeader, kEnd}), 3, "S0 record after"},
        BrokenCase{"DataAfterS7", Lines({kHeader, kEnd, kData1}), 3, "after the S7"},
        BrokenCase{"GarbageInPaddingAfterS7", kHeader + "\r\n" + kEnd + std::string(3, '\0') + "x", 2, "after the S7"},
        BrokenCase{"MissingS7", Lines({kHeader, kData1}), 3, "no S7"}, BrokenCase{"Empty", "", 1, "no records"},
        BrokenCase{"S1Record", Lines({kHeader, Record('1', 0x1000, 2, {1}), kEnd}), 2, "S1 records"},
        BrokenCase{"S9Termination", Lines({kHeader, kData1, Record('9', 0, 2, {})}), 3, "S9 records"},
        BrokenCase{"S7WithData", Lines({kHeader, Record('7', 0, 4, {1})}), 2, "exactly a 4-byte address"},
        BrokenCase{"CountTooLarge", Lines({kHeader, WithByte(kData1, 3, '9'), kEnd}), 2, "count byte"},
        BrokenCase{"OddDigits", Lines({kHeader, kData1 + "0", kEnd}), 2, "odd number"},
        BrokenCase{"InvalidCharacter", Lines({kHeader, WithByte(kData1, 12, 'G'), kEnd}), 2, "'G'"},
        BrokenCase{"BareLineFeed", kHeader + "\n" + kData1 + "\r\n" + kEnd, 1, "line feed without"},
        BrokenCase{"CarriageReturnAlone", kHeader + "\r" + kData1 + "\r\n" + kEnd, 1, "carriage return not"},
        BrokenCase{"EmptyLine", kHeader + "\r\n\r\n" + kEnd, 2, "empty line"},
        BrokenCase{"ZeroBeforeS7", kHeader + "\r\n" + kData1 + std::string(1, '\0'), 2, "zero byte"},
        BrokenCase{"ShortRecord", Lines({kHeader, "S3", kEnd}), 2, "too short"},
        BrokenCase{"EndsWithCarriageReturn", kHeader + "\r\n" + kEnd + "\r", 2, "carriage return"},
        BrokenCase{"OverlongRecord", kHeader + "\r\nS3" + std::string(600, '0'), 2, "longer than"}),
    CaseName());

TEST(SRecordStream, KeepsTheFirstErrorAndIgnoresTheRest)
{
    SRecordStream stream;
    const std::string text = Lines({kHeader, WithByte(kData1, 14, 'f'), "garbage", kEnd});
    stream.Feed(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    stream.Finish();
    EXPECT_EQ(stream.errorLine(), 2u);
    EXPECT_NE(stream.errorText().find("lower-case"), std::string::npos);
    EXPECT_EQ(stream.recordCount(), 1u);
}

// 302 records are the 300 data records plus S0 and S7. The addresses step by 16, so the data runs
// without gaps.
TEST(SRecordStream, DataSumWrapsAtSixteenBits)
{
    // 300 records of sixteen 0xFF bytes: 1,224,000, which is 0xAD40 modulo 0x10000.
    std::string text = kHeader + "\r\n";
    for (std::uint32_t i = 0; i < 300; ++i) {
        text += Record('3', 0x500000 + 16 * i, 4, std::vector<std::uint8_t>(16, 0xFF)) + "\r\n";
    }
    text += kEnd;
    const Result r = Parse(text, 4096);
    ASSERT_TRUE(r.complete) << r.errorText;
    EXPECT_EQ(r.sum, 0xAD40);
    EXPECT_EQ(r.bytes, 4800u);
    EXPECT_EQ(r.records, 302u);
}

// A Feed after Finish fails the stream even after a complete block.
TEST(SRecordStream, FeedingAfterFinishIsAnError)
{
    SRecordStream stream;
    stream.Feed(reinterpret_cast<const std::uint8_t*>(kValid.data()), kValid.size());
    stream.Finish();
    ASSERT_TRUE(stream.complete());
    const std::uint8_t zero = 0;
    stream.Feed(&zero, 1);
    EXPECT_TRUE(stream.failed());
}

}  // namespace
}  // namespace korvel::srec
