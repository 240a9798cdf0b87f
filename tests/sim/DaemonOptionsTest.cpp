// The daemon's options: what each sets, and the clear refusals of bad ones.
#include "sim/daemon/DaemonOptions.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace korvel::sim::testing {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;

// Tests ParseDaemonOptions: the defaults, every option set at once, unit numbers counted up for
// further printers, and clear refusals of bad values. Parsed expects a successful parse and falls
// back to default options, so one failure does not stop the test. Options are accepted both as
// "--name value" and "--name=value", and repeated --version and --fault options add up instead of
// replacing each other. Bad options are table cases, and each must leave options empty and put the
// expected fragment in the error text.
DaemonOptions Parsed(const std::vector<std::string>& args)
{
    const ParsedOptions parsed = ParseDaemonOptions(args);
    EXPECT_TRUE(parsed.options) << parsed.error;
    // When the parse fails, the EXPECT above has already recorded the error, and the defaults let
    // the remaining checks run.
    return parsed.options.value_or(DaemonOptions{});
}

TEST(DaemonOptionsTest, DefaultsToOnePrinterThatNeedsAnUpdate)
{
    // An empty argument list yields only defaults.
    const DaemonOptions options = Parsed({});
    EXPECT_EQ(options.printers, 1);
    EXPECT_EQ(options.scenario.firmware[0].text, "450C12");
    EXPECT_EQ(options.scenario.firmware[0].checksum, 0x2F3A);
    EXPECT_EQ(options.scenario.unitNumber, "601001");
    EXPECT_EQ(options.scenario.typeLetter, 'A');
    EXPECT_EQ(options.scenario.modelCode, 0x5F);
    // The catalogue maps a kind and checksum to a version text, and the default catalogue already
    // knows this DATA2 image.
    EXPECT_EQ(options.catalogue.Lookup(kDataKindData2, 0xBEB3), "452C11");
    EXPECT_EQ(options.afterMismatch, AfterMismatch::Stop) << "a replay stops the printer at a difference";
}

TEST(DaemonOptionsTest, SetsTheScenario)
{
    // Both option forms are mixed, and the kind is given in lower case once ("data1"). Model code,
    // vendor and product IDs are read as hex without a prefix, and the error code takes a "0x"
    // prefix.
    const DaemonOptions options = Parsed({"--printers=3",
                                          "--model-code",
                                          "3c",
                                          "--type-letter",
                                          "E",
                                          "--unit-number",
                                          "700999",
                                          "--error-code",
                                          "0x0102",
                                          "--printing",
                                          "--version",
                                          "DATA3=453B12/00AB",
                                          "--version",
                                          "data1=450F12",
                                          "--restart-ms",
                                          "20000",
                                          "--erase-ms=100",
                                          "--link-rate",
                                          "400000",
                                          "--vendor-id",
                                          "1234",
                                          "--product-id",
                                          "abcd",
                                          "--known-image",
                                          "DATA4=1234/454Z11",
                                          "--fault",
                                          "never-answer",
                                          "--fault",
                                          "vanish=DATA2:1048576",
                                          "--fault",
                                          "stall=DATA3:299008",
                                          "--record",
                                          "r.jsonl",
                                          "--replay",
                                          "trace.jsonl",
                                          "--after-mismatch=strict",
                                          "--ready-fd",
                                          "3",
                                          "--socket",
                                          "/tmp/x.sock"});
    const PrinterScenario& s = options.scenario;
    EXPECT_EQ(options.printers, 3);
    EXPECT_EQ(s.modelCode, 0x3C);
    EXPECT_EQ(s.typeLetter, 'E');
    EXPECT_EQ(s.unitNumber, "700999");
    EXPECT_EQ(s.errorCode, 0x0102);
    EXPECT_TRUE(s.printing);
    // firmware[2] is DATA3, set from the "DATA3=453B12/00AB" option.
    EXPECT_EQ(s.firmware[2].text, "453B12");
    EXPECT_EQ(s.firmware[2].checksum, 0x00AB);
    EXPECT_EQ(s.firmware[0].text, "450F12");
    // The DATA1 text changes to 450F12 while the default checksum 0x2F3A stays.
    EXPECT_EQ(s.firmware[0].checksum, 0x2F3A) << "a version without checksum keeps the checksum";
    EXPECT_EQ(s.restartMs, 20000u);
    EXPECT_EQ(s.eraseMs, 100u);
    EXPECT_EQ(s.linkRate, 400000u);
    EXPECT_EQ(s.vendorId, 0x1234);
    EXPECT_EQ(s.productId, 0xABCD);
    // --known-image is KIND=CHECKSUM/VERSION, with the checksum read as hex, so 1234 becomes
    // 0x1234.
    EXPECT_EQ(options.catalogue.Lookup(kDataKindData4, 0x1234), "454Z11");
    EXPECT_TRUE(s.faults.neverAnswer);
    ASSERT_TRUE(s.faults.vanishInData);
    EXPECT_EQ(s.faults.vanishInData->kind, kDataKindData2);
    // The byte counts after "KIND:" are read as decimal.
    EXPECT_EQ(s.faults.vanishInData->afterBytes, 1048576u);
    ASSERT_TRUE(s.faults.stallInData);
    EXPECT_EQ(s.faults.stallInData->kind, kDataKindData3);
    // Both place faults and never-answer are kept, so repeated --fault options add up.
    EXPECT_EQ(s.faults.stallInData->afterBytes, 299008u);
    EXPECT_EQ(options.recordPath, "r.jsonl");
    EXPECT_EQ(options.replayPath, "trace.jsonl");
    EXPECT_EQ(options.afterMismatch, AfterMismatch::Strict);
    EXPECT_EQ(options.readyFd, 3);
    EXPECT_EQ(options.socketPath, "/tmp/x.sock");
}

TEST(DaemonOptionsTest, FurtherPrintersCountTheUnitNumberUp)
{
    const DaemonOptions options = Parsed({"--unit-number", "009999"});
    // ScenarioOf(n) adds n to a six-digit unit number and keeps its width: 009999 + 1 gives
    // 010000, and 999999 + 2 wraps to 000001.
    EXPECT_EQ(options.ScenarioOf(0).unitNumber, "009999");
    EXPECT_EQ(options.ScenarioOf(1).unitNumber, "010000");
    EXPECT_EQ(Parsed({"--unit-number", "999999"}).ScenarioOf(2).unitNumber, "000001");
    // A unit number that is not all digits is reused unchanged for every printer.
    EXPECT_EQ(Parsed({"--unit-number", "A1"}).ScenarioOf(1).unitNumber, "A1");
}

struct BadOptionCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class BadDaemonOptionTest : public ::testing::TestWithParam<BadOptionCase> {};

// A refused argument list yields no options and an error text.
TEST_P(BadDaemonOptionTest, IsRefusedWithAClearMessage)
{
    const ParsedOptions parsed = ParseDaemonOptions(GetParam().args);
    EXPECT_FALSE(parsed.options);
    EXPECT_NE(parsed.error.find(GetParam().message), std::string::npos) << parsed.error;
}

// The cases check ranges (0 to 16 printers, error codes 0 to 65535), digit counts, KIND=... forms,
// flags given a value, fault syntax, an empty socket path and the after-mismatch choice.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDaemonOptionTest,
    ::testing::Values(BadOptionCase{"Unknown", {"--speed", "9"}, "unknown option \"--speed\""},
                      BadOptionCase{"MissingValue", {"--printers"}, "--printers needs a value"},
                      BadOptionCase{"TooManyPrinters", {"--printers", "17"}, "from 0 to 16"},
                      BadOptionCase{"NegativePrinters", {"--printers", "-1"}, "invalid value \"-1\""},
                      BadOptionCase{"ModelCodeTooLong", {"--model-code", "5F0"}, "1 to 2 hexadecimal digits"},
                      BadOptionCase{"TypeLetterTwoCharacters", {"--type-letter", "AE"}, "one character"},
                      BadOptionCase{"UnitNumberTooLong", {"--unit-number", "6010011"}, "at most 6"},
                      BadOptionCase{"ErrorCodeTooBig", {"--error-code", "65536"}, "from 0 to 65535"},
                      BadOptionCase{"VersionWithoutKind", {"--version", "450C12"}, "DATA1..DATA4=TEXT"},
                      BadOptionCase{"VersionOfKindFive", {"--version", "DATA5=450C12"}, "DATA1..DATA4=TEXT"},
                      BadOptionCase{"VersionTooLong", {"--version", "DATA1=450C123"}, "at most 6"},
                      BadOptionCase{"ChecksumNotHex", {"--version", "DATA1=450C12/XYZ"}, "1 to 4 hexadecimal"},
                      BadOptionCase{
                          "KnownImageWithoutVersion", {"--known-image", "DATA1=6CA8"}, "KIND=CHECKSUM/VERSION"},
                      BadOptionCase{"PrintingWithValue", {"--printing=yes"}, "takes no value"},
                      BadOptionCase{"FaultUnknown", {"--fault", "melt"}, "unknown fault \"melt\""},
                      BadOptionCase{"FaultVanishWithoutPlace", {"--fault", "vanish"}, "needs KIND:BYTES"},
                      BadOptionCase{"FaultStallWithoutPlace", {"--fault", "stall"}, "needs KIND:BYTES"},
                      BadOptionCase{"FaultStallInKindFive", {"--fault", "stall=DATA5:4096"}, "needs KIND:BYTES"},
                      BadOptionCase{"FaultShortReplyZero", {"--fault", "short-reply=0"}, "1 byte or more"},
                      BadOptionCase{"FaultFlagWithValue", {"--fault", "bad-header=1"}, "takes no value"},
                      BadOptionCase{"EmptySocket", {"--socket="}, "--socket needs a path"},
                      BadOptionCase{"AfterMismatchUnknown", {"--after-mismatch", "retry"}, "stop or strict"}),
    CaseName());

}  // namespace
}  // namespace korvel::sim::testing
