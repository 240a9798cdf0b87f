// The simulator's socket messages: what one side encodes the other decodes, and
// bytes that are not a request are refused without harm.
#include "sim/wire/SimWire.h"

#include "sim/wire/SocketPath.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace korvel::sim::testing {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;
using wire::Message;
using wire::Request;
using wire::RequestType;

// An OpenBulk request with every field set, including two product ids, must come back from
// DecodeRequest field for field. On failure the decoder's error text is printed with the
// assertion.
TEST(SimWireTest, OpenRequestRoundTrips)
{
    Request request;
    request.type = RequestType::OpenBulk;
    request.deviceIndex = 2;
    request.vendorId = 0x1F0C;
    request.productIds = {0x52A7, 0x0001};
    request.pipeName = "PIPE01";
    const Message message = wire::EncodeRequest(request);
    std::string error;
    // DecodeRequest reads a byte span and fills error with the reason when it refuses the bytes,
    // as the bad-request rows below check.
    const auto decoded = wire::DecodeRequest(message.data(), message.size(), error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->type, RequestType::OpenBulk);
    EXPECT_EQ(decoded->deviceIndex, 2);
    EXPECT_EQ(decoded->vendorId, 0x1F0C);
    EXPECT_EQ(decoded->productIds, request.productIds);
    EXPECT_EQ(decoded->pipeName, "PIPE01");
}

// A set location must survive the trip, and an unset one must decode as unset rather than as an
// empty string.
TEST(SimWireTest, DescribeRequestCarriesTheChosenLocation)
{
    Request request;
    request.type = RequestType::Describe;
    request.deviceIndex = 0;
    request.vendorId = 0x1F0C;
    request.productIds = {0x52A7};
    request.location = "sim:1";
    const Message message = wire::EncodeRequest(request);
    std::string error;
    const auto decoded = wire::DecodeRequest(message.data(), message.size(), error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->type, RequestType::Describe);
    EXPECT_EQ(decoded->location, "sim:1");
    EXPECT_EQ(decoded->productIds, request.productIds);

    // The same request with only the location cleared isolates the encoding of the absent case.
    request.location.reset();
    const Message unlocated = wire::EncodeRequest(request);
    const auto any = wire::DecodeRequest(unlocated.data(), unlocated.size(), error);
    ASSERT_TRUE(any) << error;
    EXPECT_FALSE(any->location) << "no choice is not the choice of an empty location";
}

// The words must come back in order and unchanged, the empty third one included, so an empty word
// is neither dropped nor merged with a neighbour.
TEST(SimWireTest, ControlRequestKeepsItsWords)
{
    Request request;
    request.type = RequestType::Control;
    request.words = {"fault", "0", "", "vanish=DATA2:1"};
    const Message message = wire::EncodeRequest(request);
    std::string error;
    const auto decoded = wire::DecodeRequest(message.data(), message.size(), error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->words, request.words);
}

// DecodeReply has no error string and reports failure only through its result.
TEST(SimWireTest, ReplyRoundTrips)
{
    const Message message = wire::EncodeReply({false, "no printer 3"});
    const auto reply = wire::DecodeReply(message.data(), message.size());
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->text, "no printer 3");
}

// Each limit is overstepped by exactly one, so these rows test the boundary. EncodeRequest answers
// a request it cannot carry with an empty message, not a cut one.
TEST(SimWireTest, RequestsThatCannotBeCarriedAreNotEncoded)
{
    Request tooManyIds;
    tooManyIds.productIds.assign(wire::kMaxProductIds + 1, 1);
    EXPECT_TRUE(wire::EncodeRequest(tooManyIds).empty());
    Request longName;
    longName.pipeName.assign(wire::kMaxPipeName + 1, 'P');
    EXPECT_TRUE(wire::EncodeRequest(longName).empty());
    Request longLocation;
    longLocation.type = RequestType::Describe;
    longLocation.location = std::string(wire::kMaxLocation + 1, '1');
    EXPECT_TRUE(wire::EncodeRequest(longLocation).empty());
}

// Facts are encoded to a std::string, not to a Message. The location for printer 3 has the same
// form as the one the Describe test sends.
TEST(SimWireTest, PrinterFactsRoundTrip)
{
    const wire::PrinterFacts facts{3, 0x1F0C, 0x52A7, true, "stall=DATA2:299008"};
    const auto decoded = wire::DecodePrinterFacts(wire::EncodePrinterFacts(facts));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->number, 3);
    EXPECT_EQ(decoded->vendorId, 0x1F0C);
    EXPECT_EQ(decoded->productId, 0x52A7);
    EXPECT_TRUE(decoded->downloadMode);
    EXPECT_EQ(decoded->faults, "stall=DATA2:299008");
    EXPECT_EQ(wire::PrinterLocation(3), "sim:3");
}

// The newline and the DEL byte each become '?', and the text is cut to kMaxFaultsText characters.
// "a?b?" takes four of them, so kMaxFaultsText - 4 of the 300 x's remain.
TEST(SimWireTest, FactsTheDaemonCannotCarryAreMadeSafe)
{
    const wire::PrinterFacts facts{0, 1, 2, false, std::string("a\nb\x7F") + std::string(300, 'x')};
    const auto decoded = wire::DecodePrinterFacts(wire::EncodePrinterFacts(facts));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->faults, "a?b?" + std::string(wire::kMaxFaultsText - 4, 'x'));
}

// Encodes to the 12 bytes laid out in the offsets comment below the test, with the four bytes of
// "none" as the faults text.
std::string ValidFacts()
{
    return wire::EncodePrinterFacts({1, 0x1F0C, 0x52A7, false, "none"});
}

// at() throws for an offset past the end instead of writing out of range.
std::string FactsChanged(std::size_t offset, char value)
{
    std::string text = ValidFacts();
    text.at(offset) = value;
    return text;
}

struct BadFactsCase {
    const char* name;
    std::string text;
};

class BadFactsTest : public ::testing::TestWithParam<BadFactsCase> {};

// Each row is a valid encoding broken in one way: cut at 5 (inside the product id) or at 10
// (inside the text), mode byte 2, a length of 40 against 4 bytes of text, a newline or the 8-bit
// byte 0xC3 in the text, or one byte appended.
TEST_P(BadFactsTest, AreRefused)
{
    EXPECT_FALSE(wire::DecodePrinterFacts(GetParam().text));
}

// Offsets: number 0-1, vendor id 2-3, product id 4-5, mode 6, faults length 7, text 8-11.
INSTANTIATE_TEST_SUITE_P(Cases, BadFactsTest,
                         ::testing::Values(BadFactsCase{"Empty", ""},
                                           BadFactsCase{"CutInTheIds", ValidFacts().substr(0, 5)},
                                           BadFactsCase{"CutInTheFaults", ValidFacts().substr(0, 10)},
                                           BadFactsCase{"UnknownMode", FactsChanged(6, 2)},
                                           BadFactsCase{"FaultsLongerThanTheText", FactsChanged(7, 40)},
                                           BadFactsCase{"ControlByteInFaults", FactsChanged(9, '\n')},
                                           BadFactsCase{"EightBitInFaults", FactsChanged(9, '\xC3')},
                                           BadFactsCase{"TrailingBytes", ValidFacts() + "x"}),
                         CaseName());

// The type is left at its default. Offsets the bad rows rely on: magic 0-3, version 4, type 5,
// product id count 12, the single id 13-14, location flag 15, and then, with the flag clear, the
// pipe name length at 16.
Message ValidOpen()
{
    Request request;
    request.productIds = {0x52A7};
    request.pipeName = "PIPE00";
    return wire::EncodeRequest(request);
}

// Cut, Changed and Appended take the message by value and return the altered copy, so the location
// rows can nest two Changed calls.
Message Cut(Message message, std::size_t size)
{
    message.resize(size);
    return message;
}

Message Changed(Message message, std::size_t offset, std::uint8_t value)
{
    message.at(offset) = value;
    return message;
}

Message Appended(Message message, std::uint8_t value)
{
    message.push_back(value);
    return message;
}

// message is a fragment that must appear in the error text. In DescribeWithAPipeName the test
// expects type 4 to leave the name bytes unread, and the last row builds a type 3 request by hand
// whose word has no end.
struct BadRequestCase {
    const char* name;
    Message bytes;
    const char* message;
};

class BadRequestTest : public ::testing::TestWithParam<BadRequestCase> {};

// A row passes only if the bytes are refused and the error names the expected reason, so a refusal
// for the wrong cause still fails.
TEST_P(BadRequestTest, IsRefused)
{
    std::string error;
    const Message& bytes = GetParam().bytes;
    EXPECT_FALSE(wire::DecodeRequest(bytes.data(), bytes.size(), error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRequestTest,
    ::testing::Values(
        BadRequestCase{"Empty", {}, "not a simulator request"},
        BadRequestCase{"WrongMagic", Changed(ValidOpen(), 0, 'X'), "not a simulator request"},
        BadRequestCase{"OtherVersion", Changed(ValidOpen(), 4, 9), "protocol version 9"},
        BadRequestCase{"UnknownType", Changed(ValidOpen(), 5, 7), "unknown type 7"},
        BadRequestCase{"CutInIds", Cut(ValidOpen(), 14), "cut short"},
        BadRequestCase{"TooManyIds", Changed(ValidOpen(), 12, 200), "200 product ids"},
        BadRequestCase{"BadLocationFlag", Changed(ValidOpen(), 15, 2), "bad location flag"},
        BadRequestCase{"LocationTooLong", Changed(Changed(ValidOpen(), 15, 1), 16, 65), "bad location"},
        BadRequestCase{"LocationLongerThanPacket", Changed(Changed(ValidOpen(), 15, 1), 16, 30), "bad location"},
        BadRequestCase{"NameLongerThanPacket", Changed(ValidOpen(), 16, 30), "bad pipe name"},
        BadRequestCase{"DescribeWithAPipeName", Changed(ValidOpen(), 5, 4), "trailing bytes"},
        BadRequestCase{"TrailingBytes", Appended(ValidOpen(), 0), "trailing bytes"},
        BadRequestCase{"UnendedControlWord", {'K', 'Q', '7', 'S', wire::kVersion, 3, 'l', 'i', 's', 't'}, "not ended"}),
    CaseName());

struct PathCase {
    const char* name;
    const char* variable;
    const char* runtime;
    const char* expected;
};

class SocketPathTest : public ::testing::TestWithParam<PathCase> {};

// The lookup order: a non-empty variable is used as it stands. Otherwise a non-empty runtime
// directory gets the socket name appended. Otherwise a /tmp name carries the uid, 1000 here. A
// null value and an empty one are treated alike.
TEST_P(SocketPathTest, FollowsTheLookupOrder)
{
    EXPECT_EQ(SocketPathFrom(GetParam().variable, GetParam().runtime, 1000), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SocketPathTest,
    ::testing::Values(PathCase{"VariableFirst", "/x/sim.sock", "/run/user/1000", "/x/sim.sock"},
                      PathCase{"RuntimeDirectory", nullptr, "/run/user/1000", "/run/user/1000/korvel-printer-sim.sock"},
                      PathCase{"EmptyVariableSkipped", "", "/run/user/1000", "/run/user/1000/korvel-printer-sim.sock"},
                      PathCase{"TmpWithUid", nullptr, nullptr, "/tmp/korvel-printer-sim-1000.sock"},
                      PathCase{"EmptyRuntimeSkipped", nullptr, "", "/tmp/korvel-printer-sim-1000.sock"}),
    CaseName());

}  // namespace
}  // namespace korvel::sim::testing
