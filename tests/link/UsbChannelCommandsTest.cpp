// The printer's commands byte for byte with their pauses, and the decoding of
// the version reply.
#include "tests/link/LinkFixture.h"
#include "tests/support/CaseName.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <functional>

namespace korvel::test {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;
using ::testing::IsEmpty;

class CommandsTest : public LinkFixture {
protected:
    // Every test starts on an open channel with the clock at 0 and the vendor call log cleared.
    void SetUp() override { OpenChannel(); }
};

Bytes StartDataBytes(std::uint8_t letter)
{
    // The head is four bytes with the kind's letter last, padded with zeros to 512, so letter 0x70
    // gives 1B 66 73 70 followed by 508 zeros.
    Bytes bytes{0x1B, 0x66, 0x73, letter};
    bytes.resize(512, 0x00);
    return bytes;
}

// --- Commands ---

struct CommandCase {
    const char* name;
    std::function<bool(UsbChannel&)> send;
    Bytes expected;
    // Virtual milliseconds the channel waits after a complete write: 100 for PrepareData and
    // StartData, 0 for the other three commands.
    std::uint64_t pauseMs;
};

class CommandBytesTest : public CommandsTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandBytesTest, SendsExactlyTheCommandThenPauses)
{
    // Each command is a single write to the write pipe at time 0, with no read, followed by its
    // pause.
    EXPECT_TRUE(GetParam().send(channel));
    ASSERT_EQ(pipes.writes.size(), 1u);
    EXPECT_EQ(pipes.writes[0].handle, WriteHandle());
    EXPECT_EQ(pipes.writes[0].bytes, GetParam().expected);
    EXPECT_EQ(pipes.writes[0].at, 0u);
    EXPECT_EQ(clock.Elapsed(), GetParam().pauseMs);
    EXPECT_THAT(pipes.reads, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandBytesTest,
    ::testing::Values(
        CommandCase{"EnterDownloadMode",
                    [](UsbChannel& c) { return c.EnterDownloadMode(); },
                    {0x1B, 0x66, 0x89, 0x8C, 0x9A, 0x80, 0x0C, 0x79},
                    0},
        CommandCase{
            "LeaveDownloadMode", [](UsbChannel& c) { return c.LeaveDownloadMode(); }, {0x1B, 0x66, 0x72, 0x00}, 0},
        CommandCase{"RequestVersions",
                    [](UsbChannel& c) { return c.RequestVersions(); },
                    {0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, 0x04, 0x0C, 0x0E, 0x0D, 0x13},
                    0},
        CommandCase{
            "PrepareData1", [](UsbChannel& c) { return c.PrepareData(kDataKindData1); }, {0x1B, 0x66, 0x65, 0x70}, 100},
        CommandCase{
            "PrepareData2", [](UsbChannel& c) { return c.PrepareData(kDataKindData2); }, {0x1B, 0x66, 0x65, 0x74}, 100},
        CommandCase{"PrepareUnusedKind",
                    [](UsbChannel& c) { return c.PrepareData(kDataKindUnused); },
                    {0x1B, 0x66, 0x65, 0x63},
                    100},
        CommandCase{
            "PrepareData3", [](UsbChannel& c) { return c.PrepareData(kDataKindData3); }, {0x1B, 0x66, 0x65, 0x66}, 100},
        CommandCase{
            "PrepareData4", [](UsbChannel& c) { return c.PrepareData(kDataKindData4); }, {0x1B, 0x66, 0x65, 0x73}, 100},
        CommandCase{"StartData1", [](UsbChannel& c) { return c.StartData(kDataKindData1); }, StartDataBytes(0x70), 100},
        CommandCase{"StartData2", [](UsbChannel& c) { return c.StartData(kDataKindData2); }, StartDataBytes(0x74), 100},
        CommandCase{"StartUnusedKind", [](UsbChannel& c) { return c.StartData(kDataKindUnused); }, StartDataBytes(0x63),
                    100},
        CommandCase{"StartData3", [](UsbChannel& c) { return c.StartData(kDataKindData3); }, StartDataBytes(0x66), 100},
        CommandCase{"StartData4", [](UsbChannel& c) { return c.StartData(kDataKindData4); }, StartDataBytes(0x73),
                    100}),
    CaseName());

TEST_F(CommandsTest, StartDataOfKind2SendsItsHeadAnd508ZeroBytes)
{
    // The plain number 2 gets head byte 0x63, the same as kDataKindUnused in the table above.
    ASSERT_TRUE(channel.StartData(2));
    ASSERT_EQ(pipes.writes.size(), 1u);
    const Bytes& sent = pipes.writes[0].bytes;
    ASSERT_EQ(sent.size(), 512u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 4), Bytes({0x1B, 0x66, 0x73, 0x63}));
    EXPECT_EQ(Bytes(sent.begin() + 4, sent.end()), Bytes(508, 0x00));
}

struct BadKindCase {
    const char* name;
    std::function<bool(UsbChannel&)> send;
};

class BadKindTest : public CommandsTest, public ::testing::WithParamInterface<BadKindCase> {};

TEST_P(BadKindTest, SendsNothingAndDoesNotPause)
{
    // Kinds 5 and -1 are refused before any write or pause, and lastError stays 0, unlike an
    // incomplete send, which sets 101.
    EXPECT_FALSE(GetParam().send(channel));
    EXPECT_THAT(pipes.writes, IsEmpty());
    EXPECT_EQ(clock.Elapsed(), 0u);
    EXPECT_EQ(channel.lastError(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadKindTest,
                         ::testing::Values(BadKindCase{"Prepare5", [](UsbChannel& c) { return c.PrepareData(5); }},
                                           BadKindCase{"PrepareMinus1",
                                                       [](UsbChannel& c) { return c.PrepareData(-1); }},
                                           BadKindCase{"Start5", [](UsbChannel& c) { return c.StartData(5); }},
                                           BadKindCase{"StartMinus1", [](UsbChannel& c) { return c.StartData(-1); }}),
                         CaseName());

struct IncompleteSendCase {
    const char* name;
    // The count the fake pipe reports for the command's single write.
    long writeResult;
    std::function<bool(UsbChannel&)> send;
};

class IncompleteSendTest : public CommandsTest, public ::testing::WithParamInterface<IncompleteSendCase> {};

TEST_P(IncompleteSendTest, FailsWithoutThePause)
{
    // Any write count other than the command's full length, for example 511 of StartData's 512,
    // fails with 101 and skips the pause that follows a complete write, so the clock stays at 0.
    pipes.QueueWriteResult(GetParam().writeResult);
    EXPECT_FALSE(GetParam().send(channel));
    EXPECT_EQ(pipes.writes.size(), 1u);
    EXPECT_EQ(clock.Elapsed(), 0u);
    EXPECT_EQ(channel.lastError(), 101);
}

INSTANTIATE_TEST_SUITE_P(
    Sends, IncompleteSendTest,
    ::testing::Values(
        IncompleteSendCase{"PrepareFails", -1, [](UsbChannel& c) { return c.PrepareData(kDataKindData1); }},
        IncompleteSendCase{"PrepareShort", 3, [](UsbChannel& c) { return c.PrepareData(kDataKindData1); }},
        IncompleteSendCase{"StartFails", -1, [](UsbChannel& c) { return c.StartData(kDataKindData4); }},
        IncompleteSendCase{"StartShort", 511, [](UsbChannel& c) { return c.StartData(kDataKindData4); }},
        IncompleteSendCase{"EnterShort", 7, [](UsbChannel& c) { return c.EnterDownloadMode(); }},
        IncompleteSendCase{"LeaveFails", -1, [](UsbChannel& c) { return c.LeaveDownloadMode(); }},
        IncompleteSendCase{"RequestShort", 10, [](UsbChannel& c) { return c.RequestVersions(); }}),
    CaseName());

TEST_F(CommandsTest, CommandsOnAClosedChannelAreNotReady)
{
    // After Close every command, ReadVersions included, returns false with error 1 and touches
    // neither the pipes nor the clock.
    channel.Close();
    PrinterVersions versions;
    EXPECT_FALSE(channel.EnterDownloadMode());
    EXPECT_FALSE(channel.PrepareData(kDataKindData1));
    EXPECT_FALSE(channel.StartData(kDataKindData1));
    EXPECT_FALSE(channel.RequestVersions());
    EXPECT_FALSE(channel.ReadVersions(versions));
    EXPECT_EQ(channel.lastError(), 1);
    EXPECT_THAT(pipes.writes, IsEmpty());
    EXPECT_THAT(pipes.reads, IsEmpty());
    EXPECT_EQ(clock.Elapsed(), 0u);
}

// --- Version reply ---

Bytes VersionReply(std::array<const char*, kDataKindSlotCount> texts,
                   std::array<std::uint16_t, kDataKindSlotCount> checksums)
{
    // Builds the 36-byte version reply: the header E4 47 44 30, then four 8-byte entries, each six
    // text bytes padded with zeros and a 16-bit checksum; 4 + 4 × 8 = 36 is the read size
    // ReadVersions asks for.
    Bytes reply{0xE4, 0x47, 0x44, 0x30};
    for (std::size_t i = 0; i < 4; ++i) {
        Bytes text(6, 0x00);
        // cppcheck-suppress charLiteralWithCharPtrCompare ; texts[i][c] is a char, not a pointer
        for (std::size_t c = 0; c < 6 && texts[i][c] != '\0'; ++c) {
            // Text is cut at six characters or at its end, whichever comes first; the rest of the
            // six bytes stays zero.
            text[c] = static_cast<std::uint8_t>(texts[i][c]);
        }
        reply.insert(reply.end(), text.begin(), text.end());
        // High byte first, so 0x6CA8 goes out as 6C then A8.
        reply.push_back(static_cast<std::uint8_t>(checksums[i] >> 8));
        reply.push_back(static_cast<std::uint8_t>(checksums[i] & 0xFF));
    }
    return reply;
}

PrinterVersions Filled()
{
    // Every entry starts as "OLD" with checksum 0xDEAD, so a test can tell whether a read
    // overwrote, cleared or kept it.
    PrinterVersions versions;
    for (auto& entry : versions.data) {
        std::snprintf(entry.text, sizeof entry.text, "OLD");
        entry.checksum = 0xDEAD;
    }
    return versions;
}

void ExpectAllZero(const PrinterVersions& versions)
{
    // A wrong header must leave all eight text bytes and the checksum of every entry at zero.
    for (const auto& entry : versions.data) {
        EXPECT_EQ(Bytes(entry.text, entry.text + 8), Bytes(8, 0x00));
        EXPECT_EQ(entry.checksum, 0u);
    }
}

TEST_F(CommandsTest, ReadVersionsDecodesAllFourEntries)
{
    pipes.QueueReply(VersionReply({"450F12", "T10203", "F00A01", "M99Z00"}, {0x6CA8, 0xBEB3, 0xA789, 0x0001}));
    PrinterVersions versions = Filled();
    ASSERT_TRUE(channel.ReadVersions(versions));

    ASSERT_EQ(pipes.reads.size(), 1u);
    EXPECT_EQ(pipes.reads[0].handle, ReadHandle());
    // One read of exactly 36 bytes from the read pipe; ReadVersions writes no request of its own.
    EXPECT_EQ(pipes.reads[0].size, 36u);
    EXPECT_THAT(pipes.writes, IsEmpty());

    const std::array<const char*, kDataKindSlotCount> texts{"450F12", "T10203", "F00A01", "M99Z00"};
    const std::array<std::uint32_t, kDataKindSlotCount> checksums{0x6CA8, 0xBEB3, 0xA789, 0x0001};
    for (std::size_t i = 0; i < 4; ++i) {
        const DataVersion& entry = versions.data[i];
        EXPECT_EQ(entry.Text(), texts[i]) << "DATA" << i + 1;
        // The six-byte field lands in the 8-byte text with its last two bytes zero, which ends
        // Text after six characters.
        EXPECT_EQ(entry.text[6], '\0');
        EXPECT_EQ(entry.text[7], '\0');
        EXPECT_EQ(entry.checksum, checksums[i]) << "DATA" << i + 1;
    }
}

TEST_F(CommandsTest, ChecksumBytes6CA8ReadAs6CA8)
{
    // Printing the decoded checksum with %04X gives back the two reply bytes in order, which pins
    // down the high-byte-first decode.
    pipes.QueueReply(VersionReply({"450F12", "", "", ""}, {0x6CA8, 0, 0, 0}));
    PrinterVersions versions;
    ASSERT_TRUE(channel.ReadVersions(versions));
    char shown[8] = {};
    std::snprintf(shown, sizeof shown, "%04X", versions.data[0].checksum);
    EXPECT_STREQ(shown, "6CA8");
}

TEST_F(CommandsTest, ShortVersionTextPaddedWithZerosReadsShorter)
{
    // Padding zeros in the reply end each text early: "45F" sent as 4 5 F 0 0 0 reads back as
    // "45F", and an all-zero field reads as an empty text.
    pipes.QueueReply(VersionReply({"45F", "", "T1", "M9"}, {0, 0, 0, 0}));
    PrinterVersions versions = Filled();
    ASSERT_TRUE(channel.ReadVersions(versions));
    EXPECT_EQ(versions.data[0].Text(), "45F");
    EXPECT_EQ(versions.data[1].Text(), "");
    EXPECT_EQ(versions.data[2].Text(), "T1");
    EXPECT_EQ(Bytes(versions.data[0].text, versions.data[0].text + 8), Bytes({'4', '5', 'F', 0, 0, 0, 0, 0}));
}

struct BadHeaderCase {
    const char* name;
    std::size_t offset;
    std::uint8_t value;
};

class VersionHeaderTest : public CommandsTest, public ::testing::WithParamInterface<BadHeaderCase> {};

TEST_P(VersionHeaderTest, WrongHeaderClearsTheVersions)
{
    // A complete 36-byte reply with one header byte changed at offset 0, 1 or 3: ReadVersions
    // returns false and clears all four entries instead of keeping them. It leaves lastError at 0,
    // as the transfer itself succeeded.
    Bytes reply = VersionReply({"450F12", "T10203", "F00A01", "M99Z00"}, {0x6CA8, 0xBEB3, 0xA789, 1});
    reply[GetParam().offset] = GetParam().value;
    pipes.QueueReply(reply);
    PrinterVersions versions = Filled();
    EXPECT_FALSE(channel.ReadVersions(versions));
    ExpectAllZero(versions);
    EXPECT_EQ(channel.lastError(), 0);
}

INSTANTIATE_TEST_SUITE_P(Headers, VersionHeaderTest,
                         ::testing::Values(BadHeaderCase{"EscapeInsteadOfE4", 0, 0x1B},
                                           BadHeaderCase{"WrongSecondByte", 1, 0x48},
                                           BadHeaderCase{"WrongLastByte", 3, 0x31}),
                         CaseName());

struct ShortReplyCase {
    const char* name;
    long result;
    std::size_t bytes;
};

class ShortVersionReplyTest : public CommandsTest, public ::testing::WithParamInterface<ShortReplyCase> {};

TEST_P(ShortVersionReplyTest, LeavesTheVersionsUntouched)
{
    // Fewer than 36 bytes, including a failed read reported as -1, make ReadVersions fail with 101
    // and leave every entry as it was, unlike a wrong header, which clears them.
    Bytes reply = VersionReply({"450F12", "T10203", "F00A01", "M99Z00"}, {0x6CA8, 0xBEB3, 0xA789, 1});
    reply.resize(GetParam().bytes);
    pipes.QueueReadResult(GetParam().result, reply);
    PrinterVersions versions = Filled();
    EXPECT_FALSE(channel.ReadVersions(versions));
    for (const auto& entry : versions.data) {
        EXPECT_EQ(entry.Text(), "OLD");
        EXPECT_EQ(entry.checksum, 0xDEADu);
    }
    EXPECT_EQ(channel.lastError(), 101);
}

INSTANTIATE_TEST_SUITE_P(Replies, ShortVersionReplyTest,
                         ::testing::Values(ShortReplyCase{"OneByteShort", 35, 35}, ShortReplyCase{"HeaderOnly", 4, 4},
                                           ShortReplyCase{"Nothing", 0, 0}, ShortReplyCase{"ReadFails", -1, 0}),
                         CaseName());

TEST_F(CommandsTest, RequestThenReadVersionsIsOneWriteAndOneRead)
{
    pipes.QueueReply(VersionReply({"450F12", "", "", ""}, {0x6CA8, 0, 0, 0}));
    PrinterVersions versions;
    // The request and the read together make one write and one read, with no pause between them
    // inside the channel.
    ASSERT_TRUE(channel.RequestVersions());
    ASSERT_TRUE(channel.ReadVersions(versions));
    EXPECT_EQ(pipes.writes.size(), 1u);
    EXPECT_EQ(pipes.reads.size(), 1u);
    EXPECT_EQ(clock.Elapsed(), 0u);  // the 1000 ms wait belongs to the caller
}

}  // namespace
}  // namespace korvel::test
