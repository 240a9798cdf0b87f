// What the simulated printer makes of each kind of transfer on PIPE00.
#include "sim/model/CommandDecoder.h"

#include "link/PrinterProtocol.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel::sim {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;
using Bytes = std::vector<std::uint8_t>;

// Table-driven tests of DecodeCommand on PIPE00 transfers: each case gives the bytes, the expected
// command type, an optional data kind and a fragment that must appear in the decoded text. Helpers
// build the bytes: Of copies a protocol constant, StartCommand pads a four-byte start header with
// zeros to kStartDataSize, and WithByte changes one byte to make a near miss. CaseName names each
// instantiated test after the case's name field.
template <std::size_t N>
Bytes Of(const std::array<std::uint8_t, N>& command)
{
    return Bytes(command.begin(), command.end());
}

// The cases expect kStartDataSize to be 512, and the zero padding to be checked byte by byte
// ("non-zero pad byte at offset 300").
Bytes StartCommand(std::uint8_t letter)
{
    Bytes bytes(protocol::kStartDataSize, 0);
    bytes[0] = 0x1B;
    bytes[1] = 0x66;
    bytes[2] = 0x73;
    bytes[3] = letter;
    return bytes;
}

Bytes WithByte(Bytes bytes, std::size_t offset, std::uint8_t value)
{
    // at() throws on an offset past the end, so a bad case fails while the table is built instead
    // of writing past the vector.
    bytes.at(offset) = value;
    return bytes;
}

struct DecodeCase {
    const char* name;
    Bytes bytes;
    CommandType type;
    // Left empty for commands that carry no data kind.
    std::optional<DataKind> kind;
    // Matched as a substring, so a case names only the part of the text it cares about.
    const char* textPart;
};

class CommandDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CommandDecoderTest, ClassifiesTransfer)
{
    const DecodeCase& c = GetParam();
    // Decoding works on the raw pointer and size; the Empty case passes a size of 0.
    const DecodedCommand decoded = DecodeCommand(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(decoded.type, c.type) << decoded.text;
    EXPECT_EQ(decoded.kind, c.kind);
    EXPECT_NE(decoded.text.find(c.textPart), std::string::npos) << decoded.text;
}

// Unknown covers bytes the decoder does not recognise, such as a lone ESC, another command family,
// an unknown mode letter or an information request with other parameters. Malformed covers a
// recognised command with the wrong length, non-zero padding, an unknown kind letter or a wrong
// fixed byte.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandDecoderTest,
    ::testing::Values(
        DecodeCase{"Enter", Of(protocol::kEnterDownloadMode), CommandType::EnterDownloadMode, {}, "enter"},
        DecodeCase{"Leave", Of(protocol::kLeaveDownloadMode), CommandType::LeaveDownloadMode, {}, "leave"},
        DecodeCase{"PrepareData1", {0x1B, 0x66, 0x65, 0x70}, CommandType::PrepareData, kDataKindData1, "prepare DATA1"},
        DecodeCase{"PrepareData4", {0x1B, 0x66, 0x65, 0x73}, CommandType::PrepareData, kDataKindData4, "prepare DATA4"},
        DecodeCase{"PrepareKindC", {0x1B, 0x66, 0x65, 0x63}, CommandType::PrepareData, kDataKindUnused, "kind c"},
        DecodeCase{"StartData3", StartCommand(0x66), CommandType::StartData, kDataKindData3, "start DATA3"},
        DecodeCase{"Versions", Of(protocol::kRequestVersions), CommandType::RequestVersions, {}, "version request"},
        DecodeCase{"State", Of(protocol::kStateRequest), CommandType::RequestState, {}, "state request"},
        DecodeCase{"Identity", Of(protocol::kIdentityRequest), CommandType::RequestIdentity, {}, "identity request"},
        DecodeCase{"SRecordText", {'S', '0', '0', '3'}, CommandType::Data, {}, "data"},
        DecodeCase{"ZeroPadding", Bytes(64, 0), CommandType::Data, {}, "data"},
        DecodeCase{"Empty", {}, CommandType::Empty, {}, "empty transfer"},
        DecodeCase{"LoneEsc", {0x1B}, CommandType::Unknown, {}, "unknown command 1B"},
        DecodeCase{"OtherFamily", {0x1B, 0x40}, CommandType::Unknown, {}, "unknown command 1B 40"},
        DecodeCase{"UnknownModeLetter", {0x1B, 0x66, 0x7A, 0x00}, CommandType::Unknown, {}, "unknown mode command"},
        DecodeCase{"ShortModeCommand", {0x1B, 0x66}, CommandType::Malformed, {}, "mode command of 2 bytes"},
        DecodeCase{
            "PrepareTooLong", {0x1B, 0x66, 0x65, 0x70, 0x00}, CommandType::Malformed, {}, "5 bytes (4 expected)"},
        DecodeCase{"PrepareTooShort", {0x1B, 0x66, 0x65}, CommandType::Malformed, {}, "3 bytes (4 expected)"},
        DecodeCase{
            "PrepareUnknownKind", {0x1B, 0x66, 0x65, 0x41}, CommandType::Malformed, {}, "unknown kind letter 0x41"},
        DecodeCase{
            "StartWithoutPadding", {0x1B, 0x66, 0x73, 0x70}, CommandType::Malformed, {}, "4 bytes (512 expected)"},
        DecodeCase{"StartDirtyPadding",
                   WithByte(StartCommand(0x70), 300, 0x20),
                   CommandType::Malformed,
                   {},
                   "non-zero pad byte at offset 300"},
        DecodeCase{"LeaveWithoutZero", {0x1B, 0x66, 0x72}, CommandType::Malformed, {}, "leave command that is not"},
        DecodeCase{"EnterWrongCode",
                   WithByte(Of(protocol::kEnterDownloadMode), 5, 0x00),
                   CommandType::Malformed,
                   {},
                   "enter command that is not"},
        DecodeCase{"InfoWrongParameters",
                   WithByte(Of(protocol::kRequestVersions), 10, 0x14),
                   CommandType::Unknown,
                   {},
                   "unknown information request"},
        DecodeCase{"InfoTooShort",
                   {0x1B, 0x47, 0x44, 0x30, 0x00},
                   CommandType::Malformed,
                   {},
                   "information request of 5 bytes"},
        DecodeCase{"IdentityAltered",
                   WithByte(Of(protocol::kIdentityRequest), 9, 0x07),
                   CommandType::Malformed,
                   {},
                   "identity request that is not"}),
    CaseName());

}  // namespace
}  // namespace korvel::sim
