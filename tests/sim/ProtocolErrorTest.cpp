// Every way a host can break the printer's protocol is recorded as a protocol
// error with a text that says what happened.
#include "InProcessFixture.h"

#include "TestBlocks.h"
#include "tests/support/CaseName.h"

namespace korvel::sim::testing {
namespace {

using korvel::testing::CaseName;
using korvel::testing::MakeSRecordText;
using korvel::testing::PrintTo;
using Bytes = std::vector<std::uint8_t>;

// Shared by every case: the damaged, cut and repeated texts below all come from this one image, so
// each case differs from a valid download only where it means to.
const std::string kImage = MakeSRecordText(0x80000, 200, 0x6CA8);

// Copies the characters byte for byte, since the channel writes raw bytes and the S-record cases
// send text.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Flips the final checksum digit of the second line: '0' becomes '1' and any other character
// becomes '0', so the digit always changes. For example, a checksum ending in 40 becomes 41, and
// one ending in A7 becomes A0. The text must hold at least two CRLF-terminated lines.
std::string WithBadChecksum(std::string text)
{
    // The checksum of the second record (the first S3) is its last two digits.
    const std::size_t firstEnd = text.find("\r\n");
    // Searching from firstEnd + 2 skips the first terminator's two characters, so this finds the
    // end of the second line.
    const std::size_t secondEnd = text.find("\r\n", firstEnd + 2);
    // secondEnd - 1 is the character just before that line's "\r\n", the last checksum digit.
    char& digit = text[secondEnd - 1];
    digit = digit == '0' ? '1' : '0';
    return text;
}

// Replaces only the first occurrence of from. If from is absent, find yields npos and
// std::string::replace throws std::out_of_range.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct ErrorCase {
    const char* name;
    // When set, the test enters download mode right after the channel opens, before any transfer.
    bool inDownloadMode;
    bool started;  // a prepare, the wait and a start command before the transfers
    // Each element goes out as one separate channel write.
    std::vector<Bytes> transfers;
    // A substring that the single recorded error text must contain.
    const char* expected;
};

class ProtocolErrorTest : public InProcessFixture, public ::testing::WithParamInterface<ErrorCase> {};

// Every case must leave exactly one error. So stray data split over several writes, as in
// StrayDataReportedOncePerStretch, must still be reported once.
TEST_P(ProtocolErrorTest, IsRecordedOnce)
{
    const ErrorCase& c = GetParam();
    host.AddPrinter();
    ASSERT_TRUE(channel.Open());
    if (c.inDownloadMode) {
        EnterDownloadMode();
    }
    if (c.started) {
        ASSERT_TRUE(channel.PrepareData(kDataKindData1));
        // The clock moves by kPrepareWaitMs between prepare and start, so the start command comes
        // after the prepare's wait.
        clock.Advance(kPrepareWaitMs);
        ASSERT_TRUE(channel.StartData(kDataKindData1));
    }
    for (const Bytes& transfer : c.transfers) {
        channel.Write(transfer.data(), static_cast<std::uint32_t>(transfer.size()));
    }
    // A command after the transfers ends any data still being received.
    ASSERT_TRUE(channel.RequestVersions());

    const auto errors = ErrorTexts();
    // On a count other than one, the record's error summary is printed to show every error that
    // was logged.
    ASSERT_EQ(errors.size(), 1u) << host.record().ErrorSummary();
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProtocolErrorTest,
    ::testing::Values(
        ErrorCase{"UnknownCommand", false, false, {{0x1B, 0x7A, 0x01}}, "unknown command 1B 7A 01"},
        ErrorCase{"UnknownInformationRequest",
                  false,
                  false,
                  {{0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04}},
                  "unknown information request"},
        ErrorCase{"MalformedPrepare", true, false, {{0x1B, 0x66, 0x65, 0x70, 0x00}}, "prepare command of 5 bytes"},
        ErrorCase{"EmptyTransfer", false, false, {{}}, "empty transfer"},
        ErrorCase{"DataWithoutStart", true, false, {Text(kImage)}, "data without a start command"},
        ErrorCase{"StrayDataReportedOncePerStretch",
                  true,
                  false,
                  {Text("S0"), Text("S3"), Text("S7")},
                  "data without a start command"},
        ErrorCase{"DataInNormalMode", false, false, {Text(kImage)}, "outside download mode"},
        ErrorCase{
            "PrepareInNormalMode", false, false, {{0x1B, 0x66, 0x65, 0x74}}, "prepare DATA2 outside download mode"},
        ErrorCase{"LeaveInNormalMode",
                  false,
                  false,
                  {{protocol::kLeaveDownloadMode.begin(), protocol::kLeaveDownloadMode.end()}},
                  "leave download mode outside download mode"},
        ErrorCase{"StartWithoutPrepare",
                  true,
                  false,
                  {[] {
                      // A start command of the full protocol::kStartDataSize, zero after its four
                      // leading bytes. Its length is right, so the case turns only on the missing
                      // prepare.
                      Bytes start(protocol::kStartDataSize, 0);
                      start[0] = 0x1B, start[1] = 0x66, start[2] = 0x73, start[3] = 0x74;
                      return start;
                  }()},
                  "start DATA2 without a prepare command"},
        ErrorCase{"BadRecordChecksum", true, true, {Text(WithBadChecksum(kImage))}, "record checksum"},
        ErrorCase{"BadRecordThenMoreData",
                  true,
                  true,
                  {Text(WithBadChecksum(kImage)), Text(kImage), Text(kImage)},
                  "line 2: record checksum"},
        ErrorCase{"LowerCaseHex", true, true, {Text(Replace(kImage, "S00300", "S003a0"))}, "lower-case"},
        ErrorCase{"MissingS0", true, true, {Text(kImage.substr(kImage.find("\r\n") + 2))}, "not S0"},
        ErrorCase{"DataEndsBeforeS7", true, true, {Text(kImage.substr(0, kImage.size() / 2))}, "ended after"},
        ErrorCase{"DataAfterS7", true, true, {Text(kImage), Text("S30500")}, "data after the S7 record"}),
    CaseName());

}  // namespace
}  // namespace korvel::sim::testing
