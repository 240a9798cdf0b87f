// The replies of the simulated printer as the real channel and identity query
// decode them.
#include "InProcessFixture.h"
#include "tests/support/CaseName.h"

#include "link/IdentityQuery.h"
#include "sim/model/ReplyBuilder.h"

namespace korvel::sim::testing {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;

// expectedModel is the model code as lowercase hex text, for example 0x3C as "3c". expectedUnit is
// the unit number as decoded.
struct IdentityCase {
    const char* name;
    std::uint8_t modelCode;
    char typeLetter;
    std::string unitNumber;
    std::uint16_t errorCode;
    bool printing;
    std::string expectedModel;
    std::string expectedUnit;
};

class IdentityAnswerTest : public InProcessFixture, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityAnswerTest, DecodesAsScenarioSays)
{
    const IdentityCase& c = GetParam();
    PrinterScenario scenario;
    scenario.modelCode = c.modelCode;
    scenario.typeLetter = c.typeLetter;
    scenario.unitNumber = c.unitNumber;
    scenario.errorCode = c.errorCode;
    scenario.printing = c.printing;
    host.AddPrinter(scenario);
    ASSERT_TRUE(channel.Open());

    PrinterIdentity identity;
    IdentityQuery query;
    // The identity comes through the real query over the channel, so both the reply builder and
    // the decoder are exercised together.
    ASSERT_TRUE(query.QueryPrinterIdentity(channel, identity));
    EXPECT_EQ(identity.modelCode, c.expectedModel);
    EXPECT_EQ(identity.typeLetter, c.typeLetter);
    EXPECT_EQ(identity.unitNumber, c.expectedUnit);
    EXPECT_EQ(identity.errorCode, c.errorCode);
    EXPECT_EQ(identity.printingFlag, c.printing ? 1 : 0);
    EXPECT_TRUE(host.protocolErrors().empty());
}

// ErrorHighByteOnly checks that 0xFF00 keeps its high byte. ShortUnitNumber keeps its four
// characters. LongUnitNumberCut comes back as the first six characters, "601001" from "60100199".
INSTANTIATE_TEST_SUITE_P(
    Scenarios, IdentityAnswerTest,
    ::testing::Values(IdentityCase{"Default", 0x5F, 'A', "601001", 0, false, "5f", "601001"},
                      IdentityCase{"TypeEPrinting", 0x5F, 'E', "700123", 0, true, "5f", "700123"},
                      IdentityCase{"OtherModelWithError", 0x3C, 'A', "601002", 0x1234, false, "3c", "601002"},
                      IdentityCase{"ErrorHighByteOnly", 0x5F, 'A', "601001", 0xFF00, false, "5f", "601001"},
                      IdentityCase{"ShortUnitNumber", 0x5F, 'A', "6010", 0, false, "5f", "6010"},
                      IdentityCase{"LongUnitNumberCut", 0x5F, 'A', "60100199", 0, false, "5f", "601001"}),
    CaseName());

using PrinterAnswersTest = InProcessFixture;

TEST_F(PrinterAnswersTest, VersionReplyCarriesEveryKindsVersionAndChecksum)
{
    PrinterScenario scenario;
    // Four slots in order, including a four-character version and an empty one with checksum
    // 0xFFFF. The reply must carry each of them exactly as set, at the same index.
    scenario.firmware = {{{"450C12", 0x2F3A}, {"452B11", 0x9C41}, {"4530", 0x0001}, {"", 0xFFFF}}};
    host.AddPrinter(scenario);
    ASSERT_TRUE(channel.Open());

    const PrinterVersions versions = ReadVersions();
    EXPECT_EQ(versions.data[0].Text(), "450C12");
    EXPECT_EQ(versions.data[0].checksum, 0x2F3Au);
    EXPECT_EQ(versions.data[1].Text(), "452B11");
    EXPECT_EQ(versions.data[1].checksum, 0x9C41u);
    EXPECT_EQ(versions.data[2].Text(), "4530");
    EXPECT_EQ(versions.data[2].checksum, 0x0001u);
    EXPECT_EQ(versions.data[3].Text(), "");
    EXPECT_EQ(versions.data[3].checksum, 0xFFFFu);
}

TEST_F(PrinterAnswersTest, RepliesHaveTheProtocolsSizesAndHead)
{
    const PrinterScenario scenario;
    // The replies are built straight from a default scenario, without a host or channel. Each must
    // have its protocol size and begin with the shared info reply head.
    const Bytes replies[] = {BuildVersionReply(scenario.firmware), BuildStateReply(scenario),
                             BuildIdentityReply(scenario)};
    const std::size_t sizes[] = {protocol::kVersionReplySize, protocol::kStateReplySize, protocol::kIdentityReplySize};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(replies[i].size(), sizes[i]);
        EXPECT_TRUE(std::equal(protocol::kInfoReplyHead.begin(), protocol::kInfoReplyHead.end(), replies[i].begin()));
    }
}

TEST_F(PrinterAnswersTest, StateChangesShowInTheNextStateReply)
{
    SimulatedPrinter& printer = host.AddPrinter();
    ASSERT_TRUE(channel.Open());
    // The changes are made after Open, so they reach the decoded identity only through a fresh
    // state reply.
    printer.SetPrinting(true);
    printer.SetErrorCode(0x0203);

    PrinterIdentity identity;
    IdentityQuery query;
    ASSERT_TRUE(query.QueryPrinterIdentity(channel, identity));
    EXPECT_EQ(identity.printingFlag, 1);
    EXPECT_EQ(identity.errorCode, 0x0203);
}

TEST_F(PrinterAnswersTest, EachRequestGetsItsOwnReplyInOrder)
{
    host.AddPrinter();
    ASSERT_TRUE(channel.Open());
    // Both requests are queued before any read. Each read takes one whole reply, in request order.
    ASSERT_TRUE(channel.RequestVersions());
    ASSERT_TRUE(WriteBytes({protocol::kStateRequest.begin(), protocol::kStateRequest.end()}));

    std::array<std::uint8_t, 64> buffer{};
    EXPECT_EQ(channel.Read(buffer.data(), buffer.size()), protocol::kVersionReplySize);
    EXPECT_EQ(channel.Read(buffer.data(), buffer.size()), protocol::kStateReplySize);
    // The byte at the state reply's model offset is the default model code 0x5F.
    EXPECT_EQ(buffer[protocol::kStateModelCodeOffset], 0x5F);
}

TEST_F(PrinterAnswersTest, ReadShorterThanReplyLosesTheRest)
{
    host.AddPrinter();
    ASSERT_TRUE(channel.Open());
    ASSERT_TRUE(channel.RequestVersions());

    std::array<std::uint8_t, 20> part{};
    // A 20-byte read of the longer version reply returns 20, and the rest of that reply is
    // dropped.
    EXPECT_EQ(channel.Read(part.data(), part.size()), part.size());
    const std::uint32_t before = clock.TickCount();
    EXPECT_EQ(channel.Read(part.data(), part.size()), 0u);
    // Nothing is left to read, so the next read, made without a limit of its own, waits the full
    // command timeout on the virtual clock and returns 0.
    EXPECT_EQ(clock.TickCount() - before, kCommandTimeoutMs);
}

}  // namespace
}  // namespace korvel::sim::testing
