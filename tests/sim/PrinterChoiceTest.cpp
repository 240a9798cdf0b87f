// Describing the daemon's printers through the simulator's libPrnChan.so, and
// choosing one of them with KORVEL_PRINTER, as a front end that offers a choice
// of printer does.
#include "DaemonProcess.h"

#include "korvel/PrnChan.h"
#include "link/IdentityQuery.h"
#include "link/UsbChannel.h"
#include "link/VendorUsbLibrary.h"
#include "platform/Clock.h"
#include "platform/PipeIo.h"
#include "platform/UniqueFd.h"
#include "sim/wire/SimWire.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

namespace korvel::sim::testing {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;
using nlohmann::json;

// Runs against a real daemon process and the simulator's shared library loaded at run time. The
// channel uses POSIX pipes and the system clock, so waits here take real time.
class PrinterChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A write to a socket whose peer has closed then fails with an error instead of ending the
        // test process.
        std::signal(SIGPIPE, SIG_IGN);
        // Cleared here and in TearDown, so a choice set by one test never carries into the next.
        unsetenv(PRNCHAN_PRINTER_VARIABLE);
        ASSERT_TRUE(library.Bind(KORVEL_SIM_PRNCHAN_PATH)) << library.module->LastError();
        // The describe entry is found by name in the loaded library, and a missing symbol fails
        // the setup.
        describe = reinterpret_cast<PrnChanDescribeFn>(library.module->Symbol("PrnChanDescribe"));
        ASSERT_NE(describe, nullptr);
        channel.SetIds("1F0C", "52A7");
    }

    void TearDown() override { unsetenv(PRNCHAN_PRINTER_VARIABLE); }

    void StartDaemon(const std::vector<std::string>& options) { ASSERT_TRUE(daemon.Start(options)); }

    // The ids first, as the contract asks before every count, open and describe.
    int DescribeInto(int index, char* buffer, unsigned int size)
    {
        // Set again before every describe, since other calls in a test may change them.
        const unsigned short productId = 0x52A7;
        library.SetVenderID(0x1F0C);
        library.SetProductID(&productId, 1);
        return describe(index, buffer, size);
    }

    // The object, asked for as a front end would: the size first, then the text.
    std::optional<json> Describe(int index)
    {
        // A null buffer of size 0 asks only for the size, which includes the NUL. A negative
        // result means there is no printer at this index.
        const int needed = DescribeInto(index, nullptr, 0);
        if (needed < 0) {
            return std::nullopt;
        }
        // The '#' fill shows which bytes were written. The result must be the text length without
        // the NUL, and the NUL must sit right after the text.
        std::string text(static_cast<std::size_t>(needed), '#');
        const int length = DescribeInto(index, text.data(), static_cast<unsigned int>(text.size()));
        EXPECT_EQ(length, needed - 1);
        EXPECT_EQ(std::strlen(text.c_str()), static_cast<std::size_t>(needed - 1));
        text.resize(std::strlen(text.c_str()));
        EXPECT_EQ(text.find('\n'), std::string::npos) << "one line: " << text;
        // Parsed with exceptions off. Bad text yields a discarded value, which the is_object check
        // rejects.
        json object = json::parse(text, nullptr, false);
        EXPECT_TRUE(object.is_object()) << text;
        return object;
    }

    std::string LocationAt(int index)
    {
        const auto object = Describe(index);
        // "(none)" means the object has no location; "(no printer)" means describe failed.
        return object ? object->value("location", "(none)") : "(no printer)";
    }

    std::string UnitOfTheOpenedPrinter()
    {
        PrinterIdentity identity;
        IdentityQuery query;
        // The printer is asked for its unit number, so the result shows which printer the channel
        // actually opened.
        if (!channel.Open() || !query.QueryPrinterIdentity(channel, identity)) {
            return "(not opened)";
        }
        channel.Close();
        return identity.unitNumber;
    }

    DaemonProcess daemon;
    VendorUsbLibrary library;
    PrnChanDescribeFn describe = nullptr;
    PosixPipeIo pipes;
    SystemClock clock;
    UsbChannel channel{library, pipes, clock};
};

// faults is the text the object must carry under "faults" for the daemon's options.
struct DescribeCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> locations;
    const char* faults;
};

class DescribeEachTest : public PrinterChoiceTest, public ::testing::WithParamInterface<DescribeCase> {};

TEST_P(DescribeEachTest, GivesOneObjectPerPrinterAndNoneAfter)
{
    StartDaemon(GetParam().options);
    const auto& locations = GetParam().locations;
    for (std::size_t index = 0; index < locations.size(); ++index) {
        const auto object = Describe(static_cast<int>(index));
        ASSERT_TRUE(object) << "printer " << index;
        // The whole object must match, including the socket path of the daemon started for this
        // test.
        EXPECT_EQ(*object, json({{"location", locations[index]},
                                 {"vid", "1F0C"},
                                 {"pid", "52A7"},
                                 {"can_open", true},
                                 {"problem", nullptr},
                                 {"socket", daemon.socketPath()},
                                 {"mode", "normal"},
                                 {"faults", GetParam().faults}}));
    }
    // One past the last index and -1 both return -1. The zeroed buffer must stay all zero.
    std::array<char, 512> untouched{};
    EXPECT_EQ(DescribeInto(static_cast<int>(locations.size()), untouched.data(), untouched.size()), -1);
    EXPECT_EQ(DescribeInto(-1, untouched.data(), untouched.size()), -1);
    EXPECT_EQ(untouched, decltype(untouched){});
}

// In WithFaults, the faults text lists the stall before never-answer, which is not the order the
// options were given.
INSTANTIATE_TEST_SUITE_P(Printers, DescribeEachTest,
                         ::testing::Values(DescribeCase{"None", {"--printers", "0"}, {}, "none"},
                                           DescribeCase{"One", {}, {"sim:0"}, "none"},
                                           DescribeCase{"Two", {"--printers", "2"}, {"sim:0", "sim:1"}, "none"},
                                           DescribeCase{"WithFaults",
                                                        {"--fault", "never-answer", "--fault", "stall=DATA2:299008"},
                                                        {"sim:0"},
                                                        "stall=DATA2:299008,never-answer"}),
                         CaseName());

TEST_F(PrinterChoiceTest, NoDaemonDescribesNothing)
{
    // With no daemon started, even the size query gives -1.
    EXPECT_EQ(DescribeInto(0, nullptr, 0), -1);
}

TEST_F(PrinterChoiceTest, OtherIdsDescribeNothing)
{
    // The daemon offers product 52A8, which does not match the 52A7 set before describing.
    StartDaemon({"--product-id", "52A8"});
    EXPECT_EQ(DescribeInto(0, nullptr, 0), -1);
}

struct BufferCase {
    const char* name;
    // size is added to the size needed: Exact gives exactly needed bytes, and NoRoomForTheNul
    // gives needed - 1.
    int size;  // from the size needed
    bool fits;
};

class DescribeBufferTest : public PrinterChoiceTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(DescribeBufferTest, TakesTheTextOnlyWhenItFitsWithItsNul)
{
    StartDaemon({});
    const int needed = DescribeInto(0, nullptr, 0);
    ASSERT_GT(needed, 1);
    // The buffer is 16 bytes longer than needed, so the Larger case has room and any write past
    // the text shows.
    std::string buffer(static_cast<std::size_t>(needed + 16), '#');
    const auto size = static_cast<unsigned int>(needed + GetParam().size);
    const int result = DescribeInto(0, buffer.data(), size);
    if (GetParam().fits) {
        // On fit, the result is the text length without the NUL, the NUL sits at needed - 1, and
        // nothing after it changes.
        EXPECT_EQ(result, needed - 1);
        EXPECT_EQ(buffer[static_cast<std::size_t>(needed - 1)], '\0');
        EXPECT_EQ(buffer.find_first_not_of('#', static_cast<std::size_t>(needed)), std::string::npos);
    } else {
        // On no fit, the result is the size needed again and the buffer stays untouched.
        EXPECT_EQ(result, needed);
        EXPECT_EQ(buffer, std::string(buffer.size(), '#')) << "nothing written";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DescribeBufferTest,
                         ::testing::Values(BufferCase{"Larger", 16, true}, BufferCase{"Exact", 0, true},
                                           BufferCase{"NoRoomForTheNul", -1, false}, BufferCase{"Half", -20, false}),
                         CaseName());

TEST_F(PrinterChoiceTest, NoBufferAtAllGetsTheSizeNeeded)
{
    StartDaemon({});
    const int needed = DescribeInto(0, nullptr, 0);
    EXPECT_GT(needed, 0);
    // A null buffer with a nonzero size is still only a size query.
    EXPECT_EQ(DescribeInto(0, nullptr, 4096), needed);
}

TEST_F(PrinterChoiceTest, LocationStaysWithThePlaceThroughRestartsAndPlugging)
{
    StartDaemon({"--printers", "2", "--restart-ms", "200"});
    // After printer 0 is unplugged, index 0 describes sim:1. The location names the printer's
    // place, not its index.
    ASSERT_TRUE(daemon.Control({"unplug", "0"}));
    EXPECT_EQ(LocationAt(0), "sim:1") << "the second printer is the only one now";
    EXPECT_EQ(DescribeInto(1, nullptr, 0), -1);

    ASSERT_TRUE(channel.Open());
    // Entering download mode makes the printer restart, with the daemon's restart delay of 200 ms.
    ASSERT_TRUE(channel.EnterDownloadMode());
    channel.Close();
    std::optional<json> restarted;
    // Polls up to 100 times, 50 ms apart (about 5 s), until index 0 describes a printer again.
    for (int i = 0; i < 100 && !(restarted = Describe(0)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(restarted) << "the printer did not come back";
    EXPECT_EQ((*restarted)["location"], "sim:1");
    EXPECT_EQ((*restarted)["mode"], "download");

    // Once sim:0 is plugged back, it takes index 0 again. sim:1 moves to index 1 and keeps its
    // download mode.
    ASSERT_TRUE(daemon.Control({"plug", "0"}));
    EXPECT_EQ(LocationAt(0), "sim:0");
    const auto second = Describe(1);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)["location"], "sim:1");
    EXPECT_EQ((*second)["mode"], "download");
}

struct ChoiceCase {
    const char* name;
    std::optional<std::string> variable;
    int count;
    const char* first;  // location of printer 0 as described, and its unit number once opened
    const char* unit;
};

class PrinterChoiceCaseTest : public PrinterChoiceTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PrinterChoiceCaseTest, CountsDescribesAndOpensOnlyTheChosenPrinter)
{
    StartDaemon({"--printers", "2"});
    if (GetParam().variable) {
        // The choice is set after the daemon starts but before the first count, open or describe.
        setenv(PRNCHAN_PRINTER_VARIABLE, GetParam().variable->c_str(), 1);
    }
    EXPECT_EQ(channel.CountPrinters(), GetParam().count);
    EXPECT_EQ(LocationAt(0), GetParam().first);
    EXPECT_EQ(UnitOfTheOpenedPrinter(), GetParam().unit);
    // With fewer than two printers seen, index 1 can neither be described nor opened.
    if (GetParam().count < 2) {
        EXPECT_EQ(DescribeInto(1, nullptr, 0), -1);
        EXPECT_EQ(library.UsbOpenCont(1, 0), -1);
    }
}

// Unset and empty both see both printers. sim:0 and sim:1 each pick one, and the unit numbers
// 601001 and 601002 show which printer was opened. Every other text matches nothing and counts 0:
// a place past the last, another scheme, a leading zero, a trailing space, control bytes, or a
// long run of zeros.
INSTANTIATE_TEST_SUITE_P(Locations, PrinterChoiceCaseTest,
                         ::testing::Values(ChoiceCase{"Unset", std::nullopt, 2, "sim:0", "601001"},
                                           ChoiceCase{"EmptyChoosesNothing", "", 2, "sim:0", "601001"},
                                           ChoiceCase{"FirstPrinter", "sim:0", 1, "sim:0", "601001"},
                                           ChoiceCase{"SecondPrinter", "sim:1", 1, "sim:1", "601002"},
                                           ChoiceCase{"PastTheLast", "sim:2", 0, "(no printer)", "(not opened)"},
                                           ChoiceCase{"UsbPort", "usb:1-3", 0, "(no printer)", "(not opened)"},
                                           ChoiceCase{"LeadingZero", "sim:01", 0, "(no printer)", "(not opened)"},
                                           ChoiceCase{"TrailingSpace", "sim:1 ", 0, "(no printer)", "(not opened)"},
                                           ChoiceCase{"Garbage", "\x01\xff;rm -rf", 0, "(no printer)", "(not opened)"},
                                           ChoiceCase{"LongerThanTheWireCarries", "sim:" + std::string(200, '0') + "1",
                                                      0, "(no printer)", "(not opened)"}),
                         CaseName());

// Something listening at the simulator's socket that answers the first request
// with the bytes it was given, whatever was asked.
class RudeDaemon {
public:
    // Binds a SOCK_SEQPACKET socket at the given path. listening_ stays false if bind or listen
    // fails, and the answering thread starts only when both succeed.
    RudeDaemon(const std::string& path, std::string answer)
        : answer_(std::move(answer)), listener_(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        listening_ = bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                     && listen(listener_.get(), 1) == 0;
        if (listening_) {
            thread_ = std::thread([this] { AnswerOnce(); });
        }
    }
    ~RudeDaemon()
    {
        // Joining can take up to AnswerOnce's 5-second poll when nobody connects.
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    RudeDaemon(const RudeDaemon&) = delete;
    RudeDaemon& operator=(const RudeDaemon&) = delete;

    bool listening() const { return listening_; }

private:
    void AnswerOnce()
    {
        // Waits up to 5000 ms for one connection. It then answers the first packet received with
        // the given bytes, whatever that packet held.
        pollfd entry{listener_.get(), POLLIN, 0};
        if (poll(&entry, 1, 5000) != 1) {
            return;
        }
        UniqueFd client(accept(listener_.get(), nullptr, nullptr));
        std::array<char, 512> request{};
        if (recv(client.get(), request.data(), request.size(), 0) > 0) {
            send(client.get(), answer_.data(), answer_.size(), MSG_NOSIGNAL);
        }
    }

    std::string answer_;
    UniqueFd listener_;
    bool listening_ = false;
    std::thread thread_;
};

std::string Answer(bool ok, const std::string& text)
{
    // Wraps the text in a wire reply with the given ok flag.
    const wire::Message bytes = wire::EncodeReply({ok, text});
    return {bytes.begin(), bytes.end()};
}

std::string Facts(std::uint16_t number, std::uint16_t vendorId, std::uint16_t productId)
{
    // Facts for the given number and ids, with the flag false and the faults text "none".
    return wire::EncodePrinterFacts({number, vendorId, productId, false, "none"});
}

// Our own encoder would not write these.
std::string FactsWithFaultsText(const std::string& faults)
{
    // Drops the last five bytes, which this code treats as a length byte followed by "none". It
    // then appends a one-byte length and the given text.
    std::string facts = Facts(0, 0x1F0C, 0x52A7);
    facts.resize(facts.size() - 5);
    return facts + static_cast<char>(faults.size()) + faults;
}

struct RudeAnswerCase {
    const char* name;
    const char* variable;  // null: no choice
    std::string answer;
    const char* location;
};

class RudeAnswerTest : public PrinterChoiceTest, public ::testing::WithParamInterface<RudeAnswerCase> {};

TEST_P(RudeAnswerTest, DescribesOnlyWhatItCanVouchFor)
{
    // No daemon is started, so only this listener answers at the daemon's path.
    RudeDaemon rude(daemon.socketPath(), GetParam().answer);
    ASSERT_TRUE(rude.listening());
    if (GetParam().variable != nullptr) {
        setenv(PRNCHAN_PRINTER_VARIABLE, GetParam().variable, 1);
    }
    std::array<char, 1024> buffer{};
    const int length = DescribeInto(0, buffer.data(), buffer.size());
    // The buffer is parsed only when describe returned a length. Otherwise the value is null,
    // which reads as "(no printer)".
    const json object = length > 0 ? json::parse(buffer.data(), nullptr, false) : json();
    EXPECT_EQ(object.is_object() ? object.value("location", "(none)") : "(no printer)", GetParam().location);
}

// Only the well-formed answer gives a location, "sim:5". A non-reply, a refusal, cut or extra
// bytes, an escape in the faults text, other ids, or a printer other than the chosen one each
// describe nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, RudeAnswerTest,
    ::testing::Values(
        RudeAnswerCase{"WellFormed", nullptr, Answer(true, Facts(5, 0x1F0C, 0x52A7)), "sim:5"},
        RudeAnswerCase{"NotAReply", nullptr, "HTTP/1.1 200 OK\r\n", "(no printer)"},
        RudeAnswerCase{"RefusedWithFacts", nullptr, Answer(false, Facts(0, 0x1F0C, 0x52A7)), "(no printer)"},
        RudeAnswerCase{"FactsCutShort", nullptr, Answer(true, Facts(0, 0x1F0C, 0x52A7).substr(0, 9)), "(no printer)"},
        RudeAnswerCase{"FactsAndMore", nullptr, Answer(true, Facts(0, 0x1F0C, 0x52A7) + "{}"), "(no printer)"},
        RudeAnswerCase{"EscapesInFaults", nullptr, Answer(true, FactsWithFaultsText("\x1b[2J")), "(no printer)"},
        RudeAnswerCase{"OtherVendor", nullptr, Answer(true, Facts(0, 0x1234, 0x52A7)), "(no printer)"},
        RudeAnswerCase{"OtherProduct", nullptr, Answer(true, Facts(0, 0x1F0C, 0x52A8)), "(no printer)"},
        RudeAnswerCase{"OtherThanChosen", "sim:1", Answer(true, Facts(0, 0x1F0C, 0x52A7)), "(no printer)"}),
    CaseName());

TEST_F(PrinterChoiceTest, ChosenPrinterUnpluggedCountsNoneUntilPluggedAgain)
{
    StartDaemon({"--printers", "2"});
    setenv(PRNCHAN_PRINTER_VARIABLE, "sim:1", 1);
    ASSERT_TRUE(daemon.Control({"unplug", "1"}));
    // With sim:1 chosen and unplugged, the count is 0 even though sim:0 is present.
    EXPECT_EQ(channel.CountPrinters(), 0) << "the other printer does not stand in for it";
    ASSERT_TRUE(daemon.Control({"plug", "1"}));
    EXPECT_EQ(channel.CountPrinters(), 1);
    // After plugging it back, exactly one printer counts, and the opened one has sim:1's unit
    // number 601002.
    EXPECT_EQ(UnitOfTheOpenedPrinter(), "601002");
}

}  // namespace
}  // namespace korvel::sim::testing
