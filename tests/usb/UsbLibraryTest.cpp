// The USB vendor library on an emulated bus, through the real libusb: which
// printers it finds and in what order, the pipes as the tool uses them, the
// kernel's printer driver, and the failures a technician may meet.
#include "FileAccessAsUser.h"
#include "ProcessResources.h"
#include "UsbBusFixture.h"

#include "link/IdentityQuery.h"
#include "link/PrinterProtocol.h"
#include "tests/support/CaseName.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korvel::testing {
namespace {

using korvel::testing::PrintTo;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A non-printer device on the bus: the port it sits on and the ids it reports.
struct Foreign {
    int port;
    std::uint16_t vendorId;
    std::uint16_t productId;
};

// printerPorts get printers with the fixture's ids and others get foreign devices. expected is
// what CountPrinters must return.
struct CountCase {
    std::string name;
    std::vector<int> printerPorts;
    std::vector<Foreign> others;
    int expected;
};

class CountTest : public UsbBusFixture, public ::testing::WithParamInterface<CountCase> {};

// WaitUntilIdle afterwards shows that counting left no pipe holding a printer, and foreign devices
// must not cause a problem line.
TEST_P(CountTest, CountsOnlyThePrintersOfTheSelectedIds)
{
    for (int port : GetParam().printerPorts) {
        bus.AddPrinter(port);
    }
    for (const Foreign& other : GetParam().others) {
        bus.AddForeignDevice(other.port, other.vendorId, other.productId);
    }
    StartLibrary();

    EXPECT_EQ(channel->CountPrinters(), GetParam().expected);
    EXPECT_TRUE(library->WaitUntilIdle(kSettle));
    EXPECT_TRUE(problemLines.empty()) << problemLines.front();
}

INSTANTIATE_TEST_SUITE_P(
    Bus, CountTest,
    ::testing::Values(CountCase{"NoPrinter", {}, {}, 0}, CountCase{"OnePrinter", {3}, {}, 1},
                      CountCase{"TwoPrinters", {3, 2}, {}, 2},
                      CountCase{"KeyboardAndOtherModelIgnored", {4}, {{1, 0x046D, 0xC31C}, {2, 0x1F0C, 0x0001}}, 1}),
    CaseName());

// Port 4 is plugged before port 2, yet index 0 reaches port 2's unit. Opening twice shows the
// order holds across a close and reopen.
TEST_F(UsbBusFixture, PrintersAreNumberedByTheirPortNotByWhenTheyAppeared)
{
    bus.AddPrinter(4, Unit("601004"));
    bus.AddPrinter(2, Unit("601002"));
    StartLibrary();

    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(channel->Open());
        PrinterIdentity identity;
        IdentityQuery query;
        ASSERT_TRUE(query.QueryPrinterIdentity(*channel, identity));
        EXPECT_EQ(identity.unitNumber, "601002");
        channel->Close();
    }
}

TEST_F(UsbBusFixture, CommandAndReplyTravelThroughTheBulkEndpoints)
{
    bus.AddPrinter(3);
    StartLibrary();
    ASSERT_TRUE(channel->Open());

    ASSERT_TRUE(channel->RequestVersions());
    PrinterVersions versions;
    ASSERT_TRUE(channel->ReadVersions(versions));

    EXPECT_EQ(versions.data[0].Text(), "450C12");
    EXPECT_EQ(versions.data[0].checksum, 0x2F3AU);
    EXPECT_EQ(versions.data[3].Text(), "454E11");
    EXPECT_TRUE(bus.record().protocolErrors().empty());
}

// Counting alone claims the printer. Once idle, the list shows the driver detached before the
// claim and attached again only after the release.
TEST_F(UsbBusFixture, PrinterDriverIsDetachedForTheClaimAndAttachedWhenTheLastPipeCloses)
{
    bus.AddPrinter(3);
    StartLibrary();

    ASSERT_EQ(channel->CountPrinters(), 1);
    ASSERT_TRUE(library->WaitUntilIdle(kSettle));

    // The printer's setting is selected after the claim, and whatever halt an
    // earlier user left is cleared once.
    EXPECT_THAT(bus.KernelCalls(0),
                ElementsAre("detach", "claim", "setting 0", "clear-halt 01", "clear-halt 82", "release", "attach"));
}

TEST_F(UsbBusFixture, NoDriverToDetachIsNoError)
{
    bus.AddPrinter(3);
    bus.SetDriverBound(0, false);
    StartLibrary();

    ASSERT_EQ(channel->CountPrinters(), 1);
    ASSERT_TRUE(library->WaitUntilIdle(kSettle));

    // Nothing was detached, so nothing is attached that was not there.
    EXPECT_THAT(bus.KernelCalls(0), ElementsAre("claim", "setting 0", "clear-halt 01", "clear-halt 82", "release"));
}

// A control pipe alone leaves the kernel call list empty. The bulk pipes claim and release, but
// the attach waits until the control pipe also closes.
TEST_F(UsbBusFixture, InterfaceIsClaimedOnlyWhileABulkPipeIsOpen)
{
    bus.AddPrinter(3);
    StartLibrary();
    const unsigned short product = 0x52A7;
    vendor.SetVenderID(0x1F0C);
    vendor.SetProductID(&product, 1);
    const int control = vendor.UsbOpenCont(0, 0);
    ASSERT_GE(control, 0);
    EXPECT_TRUE(bus.KernelCalls(0).empty());

    ASSERT_TRUE(channel->Open());
    channel->Close();
    // The 300 ms wait is expected to run out, since the open control pipe keeps the library from
    // being idle.
    ASSERT_TRUE(library->WaitUntilIdle(std::chrono::milliseconds(300)) == false) << "the control pipe is still open";
    // The device stays open for the control pipe, so the driver is not attached yet.
    const std::vector<std::string> open = {"detach", "claim", "setting 0", "clear-halt 01", "clear-halt 82", "release"};
    EXPECT_EQ(bus.KernelCalls(0), open);

    close(control);
    ASSERT_TRUE(library->WaitUntilIdle(kSettle));
    std::vector<std::string> closed = open;
    closed.emplace_back("attach");
    EXPECT_EQ(bus.KernelCalls(0), closed);
}

// The count runs with file permissions in force against a mode-0 node. The one problem line must
// name the ids and place, the cause, the udev rule file, and the text "Real printers".
TEST_F(UsbBusFixture, PermissionDeniedGivesNoPrinterAndOneLineSayingWhatToDo)
{
    bus.AddPrinter(3);
    bus.SetNodeMode(0, 0);
    StartLibrary();

    int count = -1;
    {
        const FileAccessAsUser asUser;
        count = channel->CountPrinters();
    }

    EXPECT_EQ(count, 0);
    ASSERT_EQ(problemLines.size(), 1U);
    EXPECT_THAT(problemLines[0], HasSubstr("1F0C:52A7 at bus 1 port 3"));
    EXPECT_THAT(problemLines[0], HasSubstr("permission denied"));
    EXPECT_THAT(problemLines[0], HasSubstr("70-korvel-ql7.rules"));
    EXPECT_THAT(problemLines[0], HasSubstr("Real printers"));
}

// Unplug and Plug give a fresh node with mode 0. A second thread opens it to 0666 after 300 ms,
// and CountPrinters must wait for that rather than report a problem.
TEST_F(UsbBusFixture, PermissionsThatComeLateAfterAReplugAreWaitedFor)
{
    bus.AddPrinter(3);
    bus.Unplug(0);
    bus.Plug(0);
    bus.SetNodeMode(0, 0);
    StartLibrary();
    // udev's rule is applied a little after the device appeared.
    std::thread udev([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        bus.SetNodeMode(0, 0666);
    });

    int count = -1;
    {
        const FileAccessAsUser asUser;
        count = channel->CountPrinters();
    }
    // Joined before the checks, so the thread never outlives the scope that holds its capture of
    // this.
    udev.join();

    EXPECT_EQ(count, 1);
    EXPECT_TRUE(problemLines.empty()) << problemLines.front();
}

TEST_F(UsbBusFixture, PrinterHeldByAnotherProgramIsReportedAsBusy)
{
    bus.AddPrinter(3);
    bus.SetDriverBound(0, false);
    bus.SetClaimedElsewhere(0, true);
    StartLibrary();

    EXPECT_EQ(channel->CountPrinters(), 0);
    ASSERT_EQ(problemLines.size(), 1U);
    EXPECT_THAT(problemLines[0], HasSubstr("in use by another program"));
}

// Closing right after a write must not drop it: once the library is idle, the bus record holds a
// version request.
TEST_F(UsbBusFixture, CommandWrittenJustBeforeTheToolClosesStillReachesThePrinter)
{
    bus.AddPrinter(3);
    StartLibrary();
    ASSERT_TRUE(channel->Open());

    ASSERT_TRUE(channel->RequestVersions());
    channel->Close();
    ASSERT_TRUE(library->WaitUntilIdle(kSettle));

    bool seen = false;
    for (const auto& entry : bus.record().entries()) {
        seen = seen || entry.summary == "version request";
    }
    EXPECT_TRUE(seen);
}

// stopReading makes the printer take no more data. Each write sends one data block with a limit of
// 200, and the loop stops at the first short write or after 10.
TEST_F(UsbBusFixture, PrinterThatTakesNothingHoldsTheWriterBackAndIsLetGoOnClose)
{
    sim::PrinterScenario stalled;
    stalled.faults.stopReading = true;
    bus.AddPrinter(3, stalled);
    StartLibrary();
    ASSERT_TRUE(channel->Open());

    const std::vector<std::uint8_t> block(protocol::kDataBlockSize, 0x30);
    int written = 0;
    while (written < 10
           && channel->Write(block.data(), static_cast<std::uint32_t>(block.size()), 200) == block.size()) {
        ++written;
    }
    // One block on the wire and about one in the socket; the next write waits.
    EXPECT_GE(written, 1);
    EXPECT_LE(written, 3);
    // The write that could not finish leaves TransferFailed as the channel's last error. Close
    // must still cancel its held URB, so none stays in flight.
    EXPECT_EQ(channel->lastError(), static_cast<std::int32_t>(ChannelError::TransferFailed));

    channel->Close();
    EXPECT_TRUE(library->WaitUntilIdle(kSettle));
    EXPECT_EQ(bus.UrbsInFlight(0), 0U);
}

TEST_F(UsbBusFixture, PrinterThatGoesAwayFailsItsPipesAtOnce)
{
    bus.AddPrinter(3);
    StartLibrary();
    ASSERT_TRUE(channel->Open());

    bus.Unplug(0);

    // The waiting read comes back failed, so the reply is not waited for.
    channel->RequestVersions();
    PrinterVersions versions;
    EXPECT_FALSE(channel->ReadVersions(versions));
    // The write pipe fails as soon as the library has tried the printer.
    bool writeFailed = false;
    // Up to 100 tries, 10 ms apart, give the write pipe about a second to fail.
    for (int attempt = 0; attempt < 100 && !writeFailed; ++attempt) {
        writeFailed = !channel->RequestVersions();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(writeFailed);

    channel->Close();
    EXPECT_TRUE(library->WaitUntilIdle(kSettle));
    EXPECT_EQ(bus.UrbsInFlight(0), 0U);
}

// The first cycle runs before the baseline is taken, so whatever it creates and keeps is in the
// baseline. The 60 cycles that follow must leave the settled thread and descriptor counts equal to
// it.
TEST_F(UsbBusFixture, HundredsOfOpensAndClosesLeaveNothingBehind)
{
    bus.AddPrinter(3);
    StartLibrary();
    const auto cycle = [this] {
        // An ASSERT inside the lambda returns only from the lambda, so a failure is recorded but
        // the loop of cycles goes on.
        ASSERT_EQ(channel->CountPrinters(), 1);
        ASSERT_TRUE(channel->Open());
        PrinterVersions versions;
        ASSERT_TRUE(channel->RequestVersions());
        ASSERT_TRUE(channel->ReadVersions(versions));
        channel->Close();
    };
    cycle();
    ASSERT_TRUE(library->WaitUntilIdle(kSettle));
    const auto before = SettledResources();

    for (int i = 0; i < 60; ++i) {
        cycle();
    }

    ASSERT_TRUE(library->WaitUntilIdle(kSettle));
    EXPECT_EQ(SettledResources(), before) << "threads and descriptors";
    EXPECT_EQ(library->openPipeCount(), 0U);
}

TEST_F(UsbBusFixture, TraceHasOneJsonLinePerTransfer)
{
    // mkstemp makes the file and its name. The descriptor is closed at once, and only the path
    // goes to the library.
    char path[] = "/tmp/korvel-usb-trace.XXXXXX";
    const int fd = mkstemp(path);
    // cppcheck-suppress resourceLeak ; ASSERT_GE returns only when there is no fd to close
    ASSERT_GE(fd, 0);
    close(fd);
    bus.AddPrinter(3);
    StartLibrary(path);
    ASSERT_TRUE(channel->Open());
    ASSERT_TRUE(channel->RequestVersions());
    PrinterVersions versions;
    ASSERT_TRUE(channel->ReadVersions(versions));
    channel->Close();
    ASSERT_TRUE(library->WaitUntilIdle(kSettle));

    std::ifstream trace(path);
    std::vector<nlohmann::json> transfers;
    // Every line must be JSON with time_ms. Only entries whose type is transfer are kept, and
    // other types may appear.
    for (std::string line; std::getline(trace, line);) {
        const nlohmann::json entry = nlohmann::json::parse(line);
        ASSERT_TRUE(entry.contains("time_ms"));
        if (entry["type"] == "transfer") {
            transfers.push_back(entry);
        }
    }
    std::remove(path);

    // The request goes out on PIPE00 as 11 bytes and the reply comes in on PIPE01 as 36. Bytes are
    // hex pairs joined by single spaces, so 36 bytes take 36*3-1 = 107 characters.
    ASSERT_EQ(transfers.size(), 2U);
    EXPECT_EQ(transfers[0]["pipe"], "PIPE00");
    EXPECT_EQ(transfers[0]["size"], 11);
    EXPECT_EQ(transfers[0]["bytes"], "1B 47 44 30 00 00 04 0C 0E 0D 13");
    EXPECT_EQ(transfers[1]["pipe"], "PIPE01");
    EXPECT_EQ(transfers[1]["size"], 36);
    // A reply is written whole, so that a session can be played back from the trace.
    EXPECT_EQ(transfers[1]["bytes"].get<std::string>().size(), 36U * 3 - 1);
}

// Where KORVEL_USB_TRACE may point: only a regular file of the user's own is
// written; anything else leaves the trace off with one line saying why, and
// never holds the library up.
struct TraceFileCase {
    std::string name;
    // Makes what the path names, in a folder of its own; a reader it opens, or -1.
    std::function<int(const std::string& path, const std::string& folder)> prepare;
    // traced says whether the file must be written. why is text that the single problem line must
    // carry otherwise. needsRoot skips the case unless the effective user is root.
    bool traced;
    std::string why;
    bool needsRoot = false;
};

class TraceFileTest : public UsbBusFixture, public ::testing::WithParamInterface<TraceFileCase> {
public:
    // Each case gets a fresh directory under /tmp, which TearDown removes with everything in it.
    void SetUp() override
    {
        char pattern[] = "/tmp/korvel-trace-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        // The fixture's TearDown runs first, so the library is destroyed before the reader is
        // closed and the directory removed.
        UsbBusFixture::TearDown();
        if (reader >= 0) {
            close(reader);
        }
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    int reader = -1;
};

TEST_P(TraceFileTest, OnlyARegularFileOfTheUsersOwnIsWritten)
{
    if (GetParam().needsRoot && geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    const std::string path = folder + "/trace.jsonl";
    reader = GetParam().prepare(path, folder);

    StartLibrary(path);

    // A traced file must already be mode 0600 and not empty once the library has started.
    if (GetParam().traced) {
        EXPECT_TRUE(problemLines.empty()) << problemLines.front();
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600U);
        EXPECT_GT(status.st_size, 0);
    } else {
        ASSERT_EQ(problemLines.size(), 1U);
        EXPECT_THAT(problemLines[0], HasSubstr("no USB trace is written to " + path));
        EXPECT_THAT(problemLines[0], HasSubstr(GetParam().why));
        // In the symbolic link case the target must stay empty. Where no target exists, the stream
        // reads nothing and the string is empty too.
        std::ifstream target(folder + "/target");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "") << "the link's target was written";
    }
}

// NewFile prepares nothing, so the library must create the file itself.
const TraceFileCase kTraceFileCases[] = {
    {"NewFile", [](const std::string&, const std::string&) { return -1; }, true, ""},
    {"SymbolicLink",
     [](const std::string& path, const std::string& folder) {
         std::ofstream(folder + "/target").flush();
         std::filesystem::create_symlink(folder + "/target", path);
         return -1;
     },
     false, "symbolic link"},
    {"FifoWithoutAReader",
     [](const std::string& path, const std::string&) {
         // With no reader, a write-only non-blocking open of a fifo fails with ENXIO. The expected
         // text is that error's message.
         mkfifo(path.c_str(), 0600);
         return -1;
     },
     false, "No such device or address"},
    {"FifoWithAReader",
     [](const std::string& path, const std::string&) {
         mkfifo(path.c_str(), 0600);
         // The reader is returned so that TearDown closes it. With a reader present an open would
         // succeed, so the refusal must come from the file's type.
         return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
     },
     false, "not a regular file"},
    {"AnotherUsersFile",
     [](const std::string& path, const std::string&) {
         std::ofstream(path).flush();
         // The result is ignored because only root can give the file away, and the case is skipped
         // for anyone else.
         [[maybe_unused]] const int changed = chown(path.c_str(), 65534, 65534);
         return -1;
     },
     false, "belongs to another user", true},
};

INSTANTIATE_TEST_SUITE_P(Trace, TraceFileTest, ::testing::ValuesIn(kTraceFileCases), CaseName());

}  // namespace
}  // namespace korvel::testing
