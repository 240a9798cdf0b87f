// The identification exchange: what it sends, when it reads, and how the two
// replies become a PrinterIdentity, or leave it alone.
#include "link/IdentityQuery.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/CaseName.h"

#include <gmock/gmock.h>

namespace korvel::test {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;
using ::testing::IsEmpty;

// The requests the query must write, compared byte for byte: the state request is 11 bytes and the
// identity request 23, which is why a write result of 11 counts as complete and 21 as short in the
// failure cases.
const Bytes kStateRequest{0x1B, 0x47, 0x44, 0x30, 0x00, 0x00, 0x04, 0x02, 0x16, 0x17, 0x01};
const Bytes kIdentityRequest{0x1B, 0x61, 0x36, 0x36, 0x41, 0xBE, 0x00, 0x00, 0x00, 0x06, 0x00,
                             0x00, 0x00, 0x30, 0xFF, 0xFF, 0xFF, 0xF9, 0xFF, 0xFF, 0xFF, 0xCF};

// A 28-byte state reply that passes the header check, E4 47 44 30 in bytes 0 to 3, with one
// distinct value per decoded field and zeros elsewhere, so each field traces back to its byte:
// byte 4 0x5F becomes "5f", and bytes 5 and 6 give 0x1234, high byte first.
Bytes StateReply()
{
    Bytes reply(28, 0x00);
    reply[0] = 0xE4;
    reply[1] = 0x47;
    reply[2] = 0x44;
    reply[3] = 0x30;
    reply[4] = 0x5F;  // model code
    reply[5] = 0x12;  // error code, high byte
    reply[6] = 0x34;
    reply[16] = 0xFF;  // printing flag
    reply[23] = 'E';   // type letter
    return reply;
}

// Fills all 28 bytes with 0x77 so that a decode reading outside bytes 22 to 27 would show in the
// unit number; unitNumber must hold at most six bytes, as 22 + 6 already reaches the end.
Bytes IdentityReply(const Bytes& unitNumber)
{
    Bytes reply(28, 0x77);
    std::copy(unitNumber.begin(), unitNumber.end(), reply.begin() + 22);
    return reply;
}

// The bytes of a C string without its terminating zero, so Text("601002") is six bytes and carries
// no terminator of its own.
Bytes Text(const char* text)
{
    return Bytes(text, text + std::char_traits<char>::length(text));
}

// Values that no decode of the replies here produces, so ExpectUntouched can prove that a failed
// query wrote nothing into the identity.
PrinterIdentity Untouched()
{
    PrinterIdentity identity;
    identity.modelCode = "zz";
    identity.errorCode = 7;
    identity.printingFlag = -3;
    identity.typeLetter = '?';
    identity.unitNumber = "kept";
    return identity;
}

void ExpectUntouched(const PrinterIdentity& identity)
{
    EXPECT_EQ(identity.modelCode, "zz");
    EXPECT_EQ(identity.errorCode, 7);
    EXPECT_EQ(identity.printingFlag, -3);
    EXPECT_EQ(identity.typeLetter, '?');
    EXPECT_EQ(identity.unitNumber, "kept");
}

class IdentityQueryTest : public LinkFixture {
protected:
    // Every test starts on an open channel with the clock at 0, no transfers recorded and the
    // vendor call log cleared by OpenChannel.
    void SetUp() override { OpenChannel(); }

    IdentityQuery query;
    PrinterIdentity identity = Untouched();
};

TEST_F(IdentityQueryTest, NewQueryHasNoError)
{
    EXPECT_EQ(query.lastError(), 0);
}

TEST_F(IdentityQueryTest, SendsBothRequestsAndReadsEachReplyAfter50Ms)
{
    pipes.QueueReply(StateReply());
    pipes.QueueReply(IdentityReply(Text("601002")));
    ASSERT_TRUE(query.QueryPrinterIdentity(channel, identity));

    ASSERT_EQ(pipes.writes.size(), 2u);
    ASSERT_EQ(pipes.reads.size(), 2u);
    EXPECT_EQ(pipes.writes[0].bytes, kStateRequest);
    EXPECT_EQ(pipes.writes[1].bytes, kIdentityRequest);
    EXPECT_EQ(pipes.writes[0].handle, WriteHandle());
    EXPECT_EQ(pipes.reads[0].handle, ReadHandle());
    EXPECT_EQ(pipes.reads[0].size, 28u);
    EXPECT_EQ(pipes.reads[1].size, 28u);

    // Each reply is read 50 ms after its request is written: state request at 0, its reply at 50,
    // identity request also at 50, its reply at 100, and no wait after the last read.
    EXPECT_EQ(pipes.writes[0].at, 0u);
    EXPECT_EQ(pipes.reads[0].at, 50u);
    EXPECT_EQ(pipes.writes[1].at, 50u);
    EXPECT_EQ(pipes.reads[1].at, 100u);
    EXPECT_EQ(clock.Elapsed(), 100u);
    EXPECT_EQ(query.lastError(), 0);
}

TEST_F(IdentityQueryTest, DecodesEveryField)
{
    pipes.QueueReply(StateReply());
    pipes.QueueReply(IdentityReply(Text("601002")));
    ASSERT_TRUE(query.QueryPrinterIdentity(channel, identity));
    EXPECT_EQ(identity.modelCode, "5f");
    EXPECT_EQ(identity.errorCode, 0x1234);
    EXPECT_EQ(identity.printingFlag, 255);  // zero-extended, not sign-extended
    EXPECT_EQ(identity.typeLetter, 'E');
    EXPECT_EQ(identity.unitNumber, "601002");
}

// Bytes chosen where a signed decode would differ: 0x0A must keep its leading zero as "0a", FF FE
// must give 0xFFFE rather than a negative number, and a zero flag gives 0.
TEST_F(IdentityQueryTest, HighErrorAndModelBytesDecodeUnsigned)
{
    Bytes state = StateReply();
    state[4] = 0x0A;
    state[5] = 0xFF;
    state[6] = 0xFE;
    state[16] = 0x00;
    pipes.QueueReply(state);
    pipes.QueueReply(IdentityReply(Text("000001")));
    ASSERT_TRUE(query.QueryPrinterIdentity(channel, identity));
    EXPECT_EQ(identity.modelCode, "0a");
    EXPECT_EQ(identity.errorCode, 0xFFFE);
    EXPECT_EQ(identity.printingFlag, 0);
}

struct UnitNumberCase {
    const char* name;
    Bytes bytes;  // bytes 22..27 of the identity reply
    const char* expected;
};

class UnitNumberTest : public IdentityQueryTest, public ::testing::WithParamInterface<UnitNumberCase> {};

// The unit number is bytes 22 to 27 of the identity reply read as text up to the first zero byte,
// so "ZeroInside" drops the "002" after the zero, and six zeros give an empty string.
TEST_P(UnitNumberTest, EndsAtTheFirstZeroByte)
{
    pipes.QueueReply(StateReply());
    pipes.QueueReply(IdentityReply(GetParam().bytes));
    ASSERT_TRUE(query.QueryPrinterIdentity(channel, identity));
    EXPECT_EQ(identity.unitNumber, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Units, UnitNumberTest,
                         ::testing::Values(UnitNumberCase{"SixDigits", Text("601002"), "601002"},
                                           UnitNumberCase{"Padded", Bytes{'6', '0', '1', 0, 0, 0}, "601"},
                                           UnitNumberCase{"ZeroInside", Bytes{'6', '0', 0, '0', '0', '2'}, "60"},
                                           UnitNumberCase{"Empty", Bytes(6, 0x00), ""}),
                         CaseName());

// Only the state reply's header is checked: a changed first byte in the identity reply still
// decodes to the same unit number.
TEST_F(IdentityQueryTest, IdentityReplyHeaderIsNotChecked)
{
    pipes.QueueReply(StateReply());
    Bytes reply = IdentityReply(Text("601002"));
    reply[0] = 0x1B;  // neither E4 47 44 30 nor anything else expected
    pipes.QueueReply(reply);
    ASSERT_TRUE(query.QueryPrinterIdentity(channel, identity));
    EXPECT_EQ(identity.unitNumber, "601002");
}

// A closed channel fails at once with error 1, before any write or pause.
TEST_F(IdentityQueryTest, ClosedChannelFailsWithoutSending)
{
    channel.Close();
    EXPECT_FALSE(query.QueryPrinterIdentity(channel, identity));
    EXPECT_EQ(query.lastError(), 1);
    EXPECT_THAT(pipes.writes, IsEmpty());
    EXPECT_EQ(clock.Elapsed(), 0u);
    ExpectUntouched(identity);
}

// The script queues pipe results before the query runs; expectedWrites says how far the exchange
// got: 1 when it stopped at the state step, and 2 when it reached the identity request.
struct FailureCase {
    const char* name;
    std::function<void(FakePipeIo&)> script;
    std::int32_t expectedError;
    std::size_t expectedWrites;
};

class IdentityFailureTest : public IdentityQueryTest, public ::testing::WithParamInterface<FailureCase> {};

// The identity is unchanged even when the state reply was read and valid and only the identity
// step failed, so the query fills its fields only after both replies have arrived.
TEST_P(IdentityFailureTest, FailsAndFillsNothing)
{
    GetParam().script(pipes);
    EXPECT_FALSE(query.QueryPrinterIdentity(channel, identity));
    EXPECT_EQ(query.lastError(), GetParam().expectedError);
    EXPECT_EQ(pipes.writes.size(), GetParam().expectedWrites);
    ExpectUntouched(identity);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, IdentityFailureTest,
    ::testing::Values(FailureCase{"StateRequestFails", [](FakePipeIo& p) { p.QueueWriteResult(-1); }, 101, 1},
                      FailureCase{"StateRequestShort", [](FakePipeIo& p) { p.QueueWriteResult(10); }, 101, 1},
                      FailureCase{"StateReplyMissing", [](FakePipeIo&) {}, 101, 1},
                      FailureCase{"StateReplyOf20Bytes",
                                  [](FakePipeIo& p) {
                                      // A 20-byte read where 28 are asked for counts as a failed
                                      // transfer with error 101, and the identity request is not
                                      // sent.
                                      Bytes state = StateReply();
                                      state.resize(20);
                                      p.QueueReply(state);
                                  },
                                  101, 1},
                      FailureCase{"StateReplyWithEscapeHeader",
                                  [](FakePipeIo& p) {
                                      // A wrong state header ends the query with error 1 instead
                                      // of 101, and the identity request is never written even
                                      // though its reply is queued.
                                      Bytes state = StateReply();
                                      state[0] = 0x1B;
                                      p.QueueReply(state);
                                      p.QueueReply(IdentityReply(Text("601002")));
                                  },
                                  1, 1},
                      FailureCase{"IdentityRequestShort",
                                  [](FakePipeIo& p) {
                                      p.QueueReply(StateReply());
                                      p.QueueWriteResult(11);  // the state request goes through in full
                                      p.QueueWriteResult(21);
                                  },
                                  101, 2},
                      FailureCase{"IdentityReplyShort",
                                  [](FakePipeIo& p) {
                                      p.QueueReply(StateReply());
                                      p.QueueReply(Text("601002"));
                                  },
                                  101, 2},
                      FailureCase{"IdentityReplyMissing", [](FakePipeIo& p) { p.QueueReply(StateReply()); }, 101, 2}),
    CaseName());

}  // namespace
}  // namespace korvel::test
