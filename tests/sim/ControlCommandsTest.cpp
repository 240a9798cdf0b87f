// The control commands of a running simulator, carried out on a bus of printers.
#include "sim/daemon/ControlCommands.h"

#include "platform/VirtualClock.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace korvel::sim::testing {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;

// Tests ExecuteControl on a PrinterBus of two printers driven by a virtual clock. Each test passes
// word lists as a control client would, then checks the reply's ok flag and text and reads printer
// state through bus.printer(n). Bad commands are table cases that reuse the same fixture, and each
// must fail with a message containing the expected fragment.
class ControlCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Printers are numbered 0 and 1, so "2" is out of range in the bad cases.
        bus.AddPrinter();
        bus.AddPrinter();
    }

    wire::Reply Run(const std::vector<std::string>& words) { return ExecuteControl(bus, words); }

    VirtualClock clock;
    // Members are initialised in declaration order, so clock must stay above bus, which takes it
    // when constructed.
    PrinterBus bus{clock};
};

TEST_F(ControlCommandsTest, ListShowsEveryPrinter)
{
    const wire::Reply reply = Run({"list"});
    ASSERT_TRUE(reply.ok);
    // Every printer starts from the same default scenario, so both lines are identical.
    EXPECT_EQ(reply.text,
              "0 state=present mode=normal model=5f type=A unit=601001 error=0 printing=0 DATA1=450C12/2F3A "
              "DATA2=452B11/9C41 DATA3=453A11/5D20 DATA4=454E11/A216 faults=none\n"
              "1 state=present mode=normal model=5f type=A unit=601001 error=0 printing=0 DATA1=450C12/2F3A "
              "DATA2=452B11/9C41 DATA3=453A11/5D20 DATA4=454E11/A216 faults=none\n");
}

TEST_F(ControlCommandsTest, ChangesReachTheNamedPrinterOnly)
{
    // Every change below names one printer, and the checks confirm the other printer is untouched.
    EXPECT_TRUE(Run({"unplug", "1"}).ok);
    EXPECT_TRUE(Run({"start-printing", "0"}).ok);
    EXPECT_TRUE(Run({"raise-error", "0", "0x0203"}).ok);
    EXPECT_TRUE(Run({"fault", "0", "short-reply=20"}).ok);
    EXPECT_TRUE(Run({"version", "1", "DATA2=452C11/BEB3"}).ok);
    // A version with no "/checksum" part changes only the text.
    EXPECT_TRUE(Run({"version", "1", "DATA4=454F11"}).ok);
    EXPECT_FALSE(bus.printer(1)->IsPlugged());
    EXPECT_TRUE(bus.printer(0)->IsPlugged());
    EXPECT_TRUE(bus.printer(0)->scenario().printing);
    EXPECT_EQ(bus.printer(0)->scenario().errorCode, 0x0203);
    EXPECT_EQ(bus.printer(0)->scenario().faults.shortReplySize, 20u);
    EXPECT_FALSE(bus.printer(1)->scenario().printing);
    // firmware() is indexed by kind minus one: [1] is DATA2 and [3] is DATA4.
    EXPECT_EQ(bus.printer(1)->firmware()[1].text, "452C11");
    EXPECT_EQ(bus.printer(1)->firmware()[1].checksum, 0xBEB3);
    EXPECT_EQ(bus.printer(1)->firmware()[3].text, "454F11");
    EXPECT_EQ(bus.printer(1)->firmware()[3].checksum, 0xA216) << "a version without a checksum keeps its checksum";
    EXPECT_EQ(bus.printer(0)->firmware()[1].text, "452B11");

    EXPECT_TRUE(Run({"plug", "1"}).ok);
    EXPECT_TRUE(Run({"stop-printing", "0"}).ok);
    EXPECT_TRUE(Run({"clear-error", "0"}).ok);
    // The reply to a fault command reports the printer's current faults, so "faults=none" shows
    // they were cleared.
    const wire::Reply cleared = Run({"fault", "0", "none"});
    EXPECT_TRUE(bus.printer(1)->IsPlugged());
    EXPECT_FALSE(bus.printer(0)->scenario().printing);
    EXPECT_EQ(bus.printer(0)->scenario().errorCode, 0);
    EXPECT_NE(cleared.text.find("faults=none"), std::string::npos) << cleared.text;
}

TEST_F(ControlCommandsTest, ErrorsListsProtocolErrors)
{
    // With no recorded protocol error, the reply is the single line "none".
    EXPECT_EQ(Run({"errors"}).text, "none\n");
    TransferEntry entry;
    entry.printer = 1;
    entry.pipe = "PIPE00";
    entry.protocolError = "unknown command 1B 7A";
    bus.record().Add(entry);
    // Only the entry's printer, time and protocol error appear in the line.
    EXPECT_EQ(Run({"errors"}).text, "printer 1 at 0 ms: unknown command 1B 7A\n");
}

struct BadControlCase {
    const char* name;
    std::vector<std::string> words;
    const char* message;
};

// Bad commands meet the same two-printer bus as the other tests.
class BadControlTest : public ControlCommandsTest, public ::testing::WithParamInterface<BadControlCase> {};

TEST_P(BadControlTest, IsRefusedWithAClearMessage)
{
    const wire::Reply reply = Run(GetParam().words);
    EXPECT_FALSE(reply.ok);
    // Only a fragment of the refusal text has to appear.
    EXPECT_NE(reply.text.find(GetParam().message), std::string::npos) << reply.text;
}

// Each case fails in one way: no words, an unknown verb, a wrong word count, a printer number out
// of range or not a number, or a bad value.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControlTest,
    ::testing::Values(BadControlCase{"Nothing", {}, "no control command"},
                      BadControlCase{"Unknown", {"explode", "0"}, "unknown control command \"explode\""},
                      BadControlCase{"MissingPrinter", {"unplug"}, "usage: unplug N"},
                      BadControlCase{"ExtraWord", {"plug", "0", "now"}, "usage: plug N"},
                      BadControlCase{"NoSuchPrinter", {"unplug", "2"}, "no printer \"2\"; the simulator has 2"},
                      BadControlCase{"PrinterNotANumber", {"unplug", "first"}, "no printer \"first\""},
                      BadControlCase{"ErrorCodeZero", {"raise-error", "0", "0"}, "from 1 to 65535"},
                      BadControlCase{"VersionOfNoKind", {"version", "0", "DATA5=1"}, "DATA1..DATA4=TEXT"},
                      BadControlCase{"BadFault", {"fault", "0", "melt"}, "unknown fault"},
                      BadControlCase{"ListWithArgument", {"list", "0"}, "usage: list"}),
    CaseName());

}  // namespace
}  // namespace korvel::sim::testing
