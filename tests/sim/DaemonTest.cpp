// The simulator daemon through real sockets: the simulator's libPrnChan.so, the
// tool's UsbChannel on PosixPipeIo, and the daemon as a child process.
#include "DaemonProcess.h"
#include "TestBlocks.h"

#include "link/IdentityQuery.h"
#include "link/PrinterProtocol.h"
#include "link/TraceBytes.h"
#include "link/UsbChannel.h"
#include "link/VendorUsbLibrary.h"
#include "platform/Clock.h"
#include "platform/PipeIo.h"
#include "platform/UniqueFd.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

namespace korvel::sim::testing {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;
using Milliseconds = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// Real elapsed time since start, truncated to whole milliseconds.
Milliseconds Since(SteadyClock::time_point start)
{
    return std::chrono::duration_cast<Milliseconds>(SteadyClock::now() - start);
}

// True when at least one line contains part as a plain substring; an empty list gives false.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&part](const std::string& line) { return line.find(part) != std::string::npos; });
}

// Each test binds the simulator's channel library and drives the daemon through the tool's own
// UsbChannel, so every call crosses a real socket.
class DaemonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As the tool does: a write to a printer that went away must not end us.
        std::signal(SIGPIPE, SIG_IGN);
        // Fails the test at once with the loader's message when the library cannot be bound, since
        // every test needs it.
        ASSERT_TRUE(library.Bind(KORVEL_SIM_PRNCHAN_PATH)) << library.module->LastError();
        // The channel looks for printers by these two ids.
        channel.SetIds("1F0C", "52A7");
    }

    // Records a test failure when the daemon does not report ready within Start's time limit.
    void StartDaemon(const std::vector<std::string>& options = {}) { ASSERT_TRUE(daemon.Start(options)); }

    std::int32_t TransferFailed() const { return static_cast<std::int32_t>(ChannelError::TransferFailed); }

    // Members are built in this order and torn down in reverse. The daemon comes first, so its
    // constructor has set the socket variable before SetUp binds the library. The channel comes
    // last, since it is built from the library, the pipes and the clock.
    DaemonProcess daemon;
    VendorUsbLibrary library;
    PosixPipeIo pipes;
    SystemClock clock;
    UsbChannel channel{library, pipes, clock};
};

// A printer count passed to --printers as text, with the count the channel must find.
struct CountCase {
    const char* name;
    const char* printers;
    int expected;
};

class DaemonCountTest : public DaemonTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(DaemonCountTest, CountsThePrintersItServes)
{
    // For example, "2" starts a daemon serving two printers, and CountPrinters must return 2.
    StartDaemon({"--printers", GetParam().printers});
    EXPECT_EQ(channel.CountPrinters(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Printers, DaemonCountTest,
                         ::testing::Values(CountCase{"None", "0", 0}, CountCase{"One", "1", 1},
                                           CountCase{"Two", "2", 2}),
                         CaseName());

// No daemon is started, so nothing listens on the private socket: counting finds no printer and
// opening fails with OpenFailed.
TEST_F(DaemonTest, NoDaemonMeansNoPrinter)
{
    EXPECT_EQ(channel.CountPrinters(), 0);
    EXPECT_FALSE(channel.Open());
    EXPECT_EQ(channel.lastError(), static_cast<std::int32_t>(ChannelError::OpenFailed));
}

TEST_F(DaemonTest, OpensIdentifiesAndReadsVersions)
{
    // The --version value has the form kind=text/sum. Here DATA2 gets the text 452B11 and the
    // checksum 0x1A2B, checked on data[1] below, while the other kinds keep the daemon's defaults.
    StartDaemon({"--unit-number", "601002", "--type-letter", "E", "--version", "DATA2=452B11/1A2B"});
    ASSERT_TRUE(channel.Open());

    PrinterIdentity identity;
    IdentityQuery query;
    ASSERT_TRUE(query.QueryPrinterIdentity(channel, identity));
    EXPECT_EQ(identity.modelCode, "5f");
    EXPECT_EQ(identity.typeLetter, 'E');
    EXPECT_EQ(identity.unitNumber, "601002");
    EXPECT_EQ(identity.errorCode, 0);
    EXPECT_EQ(identity.printingFlag, 0);

    PrinterVersions versions;
    ASSERT_TRUE(channel.RequestVersions());
    ASSERT_TRUE(channel.ReadVersions(versions));
    EXPECT_EQ(versions.data[0].Text(), "450C12");
    EXPECT_EQ(versions.data[0].checksum, 0x2F3Au);
    EXPECT_EQ(versions.data[1].Text(), "452B11");
    EXPECT_EQ(versions.data[1].checksum, 0x1A2Bu);
    EXPECT_EQ(versions.data[3].Text(), "454E11");
}

TEST_F(DaemonTest, UnpluggedWhileOpenFailsTransfersWithoutHanging)
{
    StartDaemon();
    ASSERT_TRUE(channel.Open());
    // Unplugs printer 0 through the control socket while the channel still has it open.
    const auto reply = daemon.Control({"unplug", "0"});
    ASSERT_TRUE(reply && reply->ok);

    const auto start = SteadyClock::now();
    PrinterVersions versions;
    // Either the request or the read may be the call that fails; both end with TransferFailed.
    EXPECT_FALSE(channel.RequestVersions() && channel.ReadVersions(versions));
    EXPECT_EQ(channel.lastError(), TransferFailed());
    std::array<std::uint8_t, protocol::kVersionReplySize> buffer{};
    EXPECT_EQ(channel.Read(buffer.data(), buffer.size()), 0u);
    EXPECT_EQ(channel.lastError(), TransferFailed());
    // The whole sequence must finish before a single command timeout would have passed.
    EXPECT_LT(Since(start), Milliseconds(kCommandTimeoutMs)) << "a vanished printer fails at once";
    channel.Close();
    // Once the channel is closed, the unplugged printer is no longer counted.
    EXPECT_EQ(channel.CountPrinters(), 0);
}

// With never-answer the request is taken but no reply comes, so the read waits out the channel's
// own timeout in real time.
TEST_F(DaemonTest, PrinterThatNeverAnswersFailsTheReadWithinTheChannelsBound)
{
    StartDaemon({"--fault", "never-answer"});
    ASSERT_TRUE(channel.Open());
    ASSERT_TRUE(channel.RequestVersions());
    const auto start = SteadyClock::now();
    PrinterVersions versions;
    EXPECT_FALSE(channel.ReadVersions(versions));
    EXPECT_EQ(channel.lastError(), TransferFailed());
    const Milliseconds took = Since(start);
    // The 100 ms below the bound allows for clock rounding, and the 2 s above it for a slow
    // machine.
    EXPECT_GE(took, Milliseconds(kCommandTimeoutMs - 100));
    EXPECT_LT(took, Milliseconds(kCommandTimeoutMs + 2000));
}

TEST_F(DaemonTest, DownloadIsRecordedTransferByTransfer)
{
    // Short restart and erase times keep the real waits of this test short.
    StartDaemon({"--restart-ms", "200", "--erase-ms", "100"});
    // About 2000 S-record lines summing to 0xA789, the sum the daemon later lists as DATA4 454F11.
    const std::string image = korvel::testing::MakeSRecordText(0x2C0000, 2000, 0xA789);
    ASSERT_TRUE(channel.Open());
    ASSERT_TRUE(channel.EnterDownloadMode());
    // 400 ms is twice the 200 ms restart. The restart drops the open pipes, hence the close and
    // reopen.
    std::this_thread::sleep_for(Milliseconds(400));
    channel.Close();
    ASSERT_TRUE(channel.Open());
    ASSERT_TRUE(channel.PrepareData(kDataKindData4));
    // 200 ms waits out the 100 ms erase before the start command.
    std::this_thread::sleep_for(Milliseconds(200));
    ASSERT_TRUE(channel.StartData(kDataKindData4));
    std::array<char, protocol::kDataBlockSize> block{};
    // Sends the image in kDataBlockSize pieces; the last piece is zero-filled after the image's
    // end.
    for (std::size_t offset = 0; offset < image.size(); offset += block.size()) {
        block.fill(0);
        const std::size_t size = std::min(block.size(), image.size() - offset);
        std::copy_n(image.begin() + static_cast<long>(offset), size, block.begin());
        // The last block goes out whole: zero padding after S7 is allowed.
        ASSERT_EQ(channel.Write(block.data(), block.size()), block.size());
    }
    PrinterVersions versions;
    ASSERT_TRUE(channel.RequestVersions());
    ASSERT_TRUE(channel.ReadVersions(versions));
    // The downloaded DATA4 now reads back with its catalogued version.
    EXPECT_EQ(versions.data[3].Text(), "454F11");
    ASSERT_TRUE(channel.LeaveDownloadMode());
    channel.Close();
    // Gives the restart after leaving download mode time to finish before the state is listed.
    std::this_thread::sleep_for(Milliseconds(400));

    const auto state = daemon.Control({"list"});
    ASSERT_TRUE(state && state->ok);
    EXPECT_NE(state->text.find("mode=normal"), std::string::npos) << state->text;
    EXPECT_NE(state->text.find("DATA4=454F11/A789"), std::string::npos) << state->text;

    const auto lines = daemon.RecordLines();
    // Each record line is a JSON object, and these substrings pin the pipe, size and summary of
    // single transfers.
    EXPECT_TRUE(AnyLineHas(lines, R"("pipe":"PIPE00","size":8,"summary":"enter download mode")"));
    EXPECT_TRUE(AnyLineHas(lines, R"("data_kind":"DATA4","data_bytes":4096)"));
    EXPECT_TRUE(AnyLineHas(lines, R"("pipe":"PIPE01","size":36,"summary":"version reply")"));
    EXPECT_TRUE(AnyLineHas(lines, "restarted in normal mode"));
    EXPECT_FALSE(AnyLineHas(lines, "protocol_error"));
    // Enough to answer the session again: every reply whole, a data block's start.
    for (const std::string& line : lines) {
        if (line.find(R"("summary":"version reply")") != std::string::npos) {
            // The bytes field holds the traced bytes as text; ParseTraceBytes gives them back with
            // a flag telling whether they were cut.
            const auto bytes = ParseTraceBytes(nlohmann::json::parse(line).at("bytes").get<std::string>());
            ASSERT_TRUE(bytes.has_value()) << line;
            EXPECT_EQ(bytes->bytes.size(), 36U) << line;
            EXPECT_FALSE(bytes->cut) << line;
        }
    }
    EXPECT_TRUE(AnyLineHas(lines, R"("data_bytes":4096)"));
    // A data transfer's bytes end in " ..." just before its data_kind, showing that only their
    // start was kept.
    EXPECT_TRUE(AnyLineHas(lines, R"( ...","data_kind":"DATA4")"));
}

TEST_F(DaemonTest, ProtocolErrorsAreTaggedInTheRecordAndListed)
{
    StartDaemon();
    ASSERT_TRUE(channel.Open());
    // Three bytes the simulated printer does not know as a command.
    const std::array<std::uint8_t, 3> unknown{0x1B, 0x7A, 0x01};
    ASSERT_EQ(channel.Write(unknown.data(), unknown.size()), unknown.size());
    ASSERT_TRUE(channel.RequestVersions());  // once answered, the daemon has taken both
    PrinterVersions versions;
    ASSERT_TRUE(channel.ReadVersions(versions));

    // The record tags the offending transfer with its bytes in hex.
    EXPECT_TRUE(AnyLineHas(daemon.RecordLines(), R"("protocol_error":"unknown command 1B 7A 01")"));
    const auto errors = daemon.Control({"errors"});
    ASSERT_TRUE(errors && errors->ok);
    EXPECT_NE(errors->text.find("unknown command 1B 7A 01"), std::string::npos);
}

TEST_F(DaemonTest, StoppedReadingFailsTheWriteAtItsTimeLimit)
{
    StartDaemon({"--fault", "stop-reading"});
    ASSERT_TRUE(channel.Open());
    const std::array<char, protocol::kDataBlockSize> block{};
    const auto start = SteadyClock::now();
    // Starts at a full block so that the loop runs at all. It stops at the first short write or
    // after 200 blocks, which is about 800 KB.
    std::uint32_t written = block.size();
    for (int i = 0; i < 200 && written == block.size(); ++i) {
        // Each write gets a 300 ms limit, so the failing write costs about 300 ms rather than the
        // default timeout.
        written = channel.Write(block.data(), block.size(), 300);
    }
    EXPECT_EQ(written, 0u) << "the link's buffer must fill up";
    EXPECT_EQ(channel.lastError(), TransferFailed());
    EXPECT_LT(Since(start), Milliseconds(5000));
}

TEST_F(DaemonTest, HaltedDataPipeIsDroppedAndAFreshOneTakesTheKindAgain)
{
    // stall=DATA4:4096 halts the data pipe after the first 4096 bytes of DATA4 data.
    StartDaemon({"--restart-ms", "200", "--erase-ms", "100", "--fault", "stall=DATA4:4096"});
    const std::string image = korvel::testing::MakeSRecordText(0x2C0000, 8000, 0xA789);  // about 23 KB of text
    std::array<char, protocol::kDataBlockSize> block{};
    // Fills the one shared block from offset, zero-padding past the image's end, and returns it,
    // so each call overwrites the previous block.
    const auto blockAt = [&](std::size_t offset) {
        block.fill(0);
        std::copy_n(image.begin() + static_cast<long>(offset), std::min(block.size(), image.size() - offset),
                    block.begin());
        return block.data();
    };
    // Prepares, waits 200 ms for the 100 ms erase, then starts; both the first and the second
    // attempt use this.
    const auto startData4 = [&] {
        ASSERT_TRUE(channel.PrepareData(kDataKindData4));
        std::this_thread::sleep_for(Milliseconds(200));
        ASSERT_TRUE(channel.StartData(kDataKindData4));
    };
    ASSERT_TRUE(channel.Open());
    ASSERT_TRUE(channel.EnterDownloadMode());
    std::this_thread::sleep_for(Milliseconds(400));
    channel.Close();
    ASSERT_TRUE(channel.Open());
    startData4();

    ASSERT_EQ(channel.Write(blockAt(0), block.size()), block.size());
    // The halting transfer is already in the socket when the daemon refuses it;
    // the host learns of the halt at its next one.
    ASSERT_EQ(channel.Write(blockAt(4096), block.size()), block.size());
    // Waits up to 100 times 50 ms, five seconds in all, for the daemon to record the drop.
    for (int i = 0; i < 100 && !AnyLineHas(daemon.RecordLines(), "dropped PIPE00: the pipe halted"); ++i) {
        std::this_thread::sleep_for(Milliseconds(50));
    }
    const auto start = SteadyClock::now();
    // With the pipe dropped, the third block fails at once with TransferFailed.
    EXPECT_EQ(channel.Write(blockAt(8192), block.size()), 0u);
    EXPECT_EQ(channel.lastError(), TransferFailed());
    EXPECT_LT(Since(start), Milliseconds(kCommandTimeoutMs)) << "a dropped pipe fails at once";
    EXPECT_TRUE(AnyLineHas(daemon.RecordLines(), "refused: the data pipe halted in the DATA4 data after 4096 bytes"));

    channel.Close();
    // A fresh open gets new pipes. The test expects DATA4 to download whole this time, past the
    // 4096 bytes where the first attempt stalled.
    ASSERT_TRUE(channel.Open());
    startData4();
    // The image is about 23 KB, so this sends six blocks, the last one zero-padded.
    for (std::size_t offset = 0; offset < image.size(); offset += block.size()) {
        ASSERT_EQ(channel.Write(blockAt(offset), block.size()), block.size()) << "at " << offset;
    }
    PrinterVersions versions;
    ASSERT_TRUE(channel.RequestVersions());
    ASSERT_TRUE(channel.ReadVersions(versions));
    EXPECT_EQ(versions.data[3].Text(), "454F11");
}

TEST_F(DaemonTest, LinkRateHoldsTheHostBack)
{
    StartDaemon({"--link-rate", "40960"});  // ten blocks a second
    ASSERT_TRUE(channel.Open());
    std::array<char, protocol::kDataBlockSize> block{};
    const auto start = SteadyClock::now();
    // Ten blocks at ten per second would take a full second on the link alone.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(channel.Write(block.data(), block.size()), block.size());
    }
    // A few blocks fit into the socket's buffer; the rest wait for the link.
    EXPECT_GE(Since(start), Milliseconds(500));
}

TEST_F(DaemonTest, TransfersStillOnTheLinkArriveAfterTheHostCloses)
{
    // At 40960 bytes a second the three blocks below take about 300 ms on the link, so the enter
    // command is still queued behind them when the channel closes.
    StartDaemon({"--link-rate", "40960", "--restart-ms", "100"});
    ASSERT_TRUE(channel.Open());
    const std::array<char, protocol::kDataBlockSize> block{};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(channel.Write(block.data(), block.size()), block.size());
    }
    ASSERT_TRUE(channel.EnterDownloadMode());
    channel.Close();  // at once, as the tool does after its last command

    std::string state;
    // Polls the state every 100 ms, for up to five seconds, until download mode shows.
    for (int i = 0; i < 50 && state.find("mode=download") == std::string::npos; ++i) {
        std::this_thread::sleep_for(Milliseconds(100));
        const auto reply = daemon.Control({"list"});
        state = reply ? reply->text : "";
    }
    // The 100 ms restart has run, and the printer is back and present in download mode.
    EXPECT_NE(state.find("state=present mode=download"), std::string::npos) << state;
}

TEST_F(DaemonTest, SocketIsOwnerOnlyAndGoesAwayOnSigterm)
{
    StartDaemon();
    struct stat status {};
    ASSERT_EQ(stat(daemon.socketPath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // Only the owner may read and write the socket.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // A status of 0 means the daemon exited with code 0 after SIGTERM, rather than dying of the
    // signal or being killed, which both give -1.
    EXPECT_EQ(daemon.Stop(), 0);
    // stat failing shows that the socket file was removed on the way out.
    EXPECT_NE(stat(daemon.socketPath().c_str(), &status), 0);
}

TEST_F(DaemonTest, SecondDaemonOnALiveSocketIsRefused)
{
    StartDaemon();
    // Runs a second daemon process on the first one's socket path and waits for it to end.
    const auto [status, errors] = daemon.RunToEnd({"--socket", daemon.socketPath()});
    EXPECT_EQ(status, 1);
    EXPECT_NE(errors.find("already listening"), std::string::npos) << errors;
    // With no --printers option the daemon serves one printer, as this check expects.
    EXPECT_EQ(channel.CountPrinters(), 1) << "the first daemon is untouched";
}

TEST_F(DaemonTest, StaleSocketIsReplaced)
{
    const std::string& path = daemon.socketPath();
    {
        // A daemon that was killed outright leaves its socket file behind.
        UniqueFd dead(socket(AF_UNIX, SOCK_SEQPACKET, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The zeroed address keeps sun_path terminated after the copied path.
        std::copy(path.begin(), path.end(), address.sun_path);
        // Binding creates the socket file. Closing the descriptor at the end of the block leaves
        // the file behind with no listener.
        ASSERT_EQ(bind(dead.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    struct stat status {};
    // Proves that the stale file exists before a daemon starts on the same path.
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    StartDaemon();
    // The daemon starts and serves its printer despite the leftover file.
    EXPECT_EQ(channel.CountPrinters(), 1);
}

// Arguments for a run that must fail, the exit status expected, and a text its standard error must
// contain.
struct BadStartCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
};

class DaemonBadStartTest : public DaemonTest, public ::testing::WithParamInterface<BadStartCase> {};

TEST_P(DaemonBadStartTest, EndsWithAClearMessage)
{
    // The fixture's daemon is never started; RunToEnd runs a separate process with only these
    // arguments.
    const auto [status, errors] = daemon.RunToEnd(GetParam().args);
    EXPECT_EQ(status, GetParam().status);
    EXPECT_NE(errors.find(GetParam().message), std::string::npos) << errors;
}

// Status 2 marks a bad command line, and status 1 a socket or record path that cannot be used.
INSTANTIATE_TEST_SUITE_P(
    Cases, DaemonBadStartTest,
    ::testing::Values(BadStartCase{"UnknownOption", {"--colour", "red"}, 2, "unknown option \"--colour\""},
                      BadStartCase{"BadFault", {"--fault", "explode"}, 2, "unknown fault \"explode\""},
                      BadStartCase{"NotASocket", {"--socket", "/dev/null"}, 1, "exists and is not a socket"},
                      BadStartCase{"RecordInMissingFolder",
                                   {"--record", "/nonexistent/folder/record.jsonl"},
                                   1,
                                   "cannot write the record file"}),
    CaseName());

}  // namespace
}  // namespace korvel::sim::testing
