// The windows keep answering through every wait on the printer: a data block it
// does not take, a command it does not take, a reply that never comes. Window
// messages are dispatched at least every 100 ms of virtual time, while the
// outcome and its timing stay as they were. A user who closes the main window
// meanwhile ends the run cleanly.
#include "TextMatch.h"
#include "WorkflowFixture.h"

#include "link/UsbChannel.h"

#include <algorithm>

namespace korvel::testing {
namespace {

constexpr std::uint64_t kMaxGapMs = 100;

const std::string kTimeOut =
    "Error: Failed! Time out Error!\nPlease turn the printer OFF and then ON, and download again.";

class ResponsivenessTest : public WorkflowFixture {
public:
    void SetUp() override
    {
        WorkflowFixture::SetUp();
        // Something for the windows to dispatch (a repaint, a timer) comes every
        // 100 ms while the tool sleeps in the event loop.
        toolkit.eventLoopClock = &clock;
        toolkit.eventEveryMs = 100;
        toolkit.onPump = [this] {
            dispatchedAt.push_back(clock.Elapsed());
            if (onDispatch) {
                onDispatch();
            }
        };
    }

    // The longest stretch of virtual time without a dispatch, from `from` to now.
    std::uint64_t LongestGapSince(std::uint64_t from) const
    {
        std::uint64_t longest = 0;
        std::uint64_t previous = from;
        for (const std::uint64_t at : dispatchedAt) {
            if (at >= from) {
                longest = std::max(longest, at - previous);
                previous = at;
            }
        }
        return std::max(longest, clock.Elapsed() - previous);
    }

    // Record times of the entries whose summary starts with the prefix.
    std::vector<std::uint64_t> EntryTimes(const std::string& prefix)
    {
        std::vector<std::uint64_t> times;
        for (const auto& entry : host.record().entries()) {
            if (StartsWith(entry.summary, prefix)) {
                times.push_back(entry.timeMs);
            }
        }
        return times;
    }

    std::uint64_t FirstDataTime(DataKind kind)
    {
        for (const auto& entry : host.record().entries()) {
            if (entry.dataKind == kind) {
                return entry.timeMs;
            }
        }
        ADD_FAILURE() << "no data of the kind was taken";
        return 0;
    }

    void UseForcedDownload() { arguments = ArgumentVector({"korvel-update", "-frcdlm"}); }

    std::vector<std::uint64_t> dispatchedAt;
    std::function<void()> onDispatch;
};

TEST_F(ResponsivenessTest, DataStallOfTheWholeLimitEndsAsTheTimeOutWithTheWindowsServed)
{
    sim::SimulatedPrinter& printer = host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    printer.scenario().faults.stopReadingInData = sim::DataTrigger{kDataKindData2, 4096};
    const std::uint64_t clickAt = clock.Elapsed();
    ClickDownload();

    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{kTimeOut});
    // The block the printer did not take, then the leave command it did not
    // take, on the stalled pipes and again on fresh ones.
    const std::vector<std::uint64_t> notTaken = EntryTimes("not accepted");
    ASSERT_EQ(notTaken.size(), 3U);
    const std::uint64_t transferTime = notTaken[1] - FirstDataTime(kDataKindData2);
    EXPECT_GT(transferTime, 180000U) << "the stall ends past DATA2's limit";
    EXPECT_LE(transferTime, 180000U + 10U) << "and no later than just past it";
    EXPECT_LE(LongestGapSince(clickAt), kMaxGapMs);
    EXPECT_EQ(host.openHandleCount(), 0U);
}

TEST_F(ResponsivenessTest, CommandNotTakenFailsAfterItsBoundWithTheWindowsServed)
{
    UseForcedDownload();
    sim::SimulatedPrinter& printer = host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    printer.scenario().faults.stopReading = true;
    const std::uint64_t clickAt = clock.Elapsed();
    ClickDownload();

    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{"Error: " + kFailedDownloadAgain});
    EXPECT_EQ(clock.Elapsed() - clickAt, kCommandTimeoutMs) << "the enter command's bound, nothing more";
    EXPECT_LE(LongestGapSince(clickAt), kMaxGapMs);
}

TEST_F(ResponsivenessTest, ReplyThatNeverComesFailsTheCheckAfterItsBoundWithTheWindowsServed)
{
    UseForcedDownload();
    sim::PrinterScenario scenario = PrinterNeedingUpdate();
    scenario.faults.neverAnswer = true;
    host.AddPrinter(scenario);
    StartTool();

    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Error: Failed Version Information!\nPlease turn the printer OFF and then ON."
                                       + kRestart});
    EXPECT_EQ(clock.Elapsed(), 1000U + kCommandTimeoutMs) << "the reply wait, then the read's bound";
    EXPECT_LE(LongestGapSince(0), kMaxGapMs);
}

// ---- Closing the main window while a step waits ---------------------------------

TEST_F(ResponsivenessTest, ClosedDuringTheCheckEndsItWithoutAnotherWord)
{
    struct Case {
        const char* name;
        std::uint32_t linkRate;  // 40 bytes a second: each request takes a few slices
        bool neverAnswer;        // the state reply never comes, and the check fails
    };
    for (const Case& c : {Case{"SlowPrinter", 40, false}, Case{"SilentPrinter", 0, true}}) {
        SCOPED_TRACE(c.name);
        VirtualClock caseClock;
        FakeToolkit caseToolkit;
        sim::InProcessPrinterHost caseHost(caseClock);
        VendorUsbLibrary caseLibrary;
        caseHost.Bind(caseLibrary);
        sim::PrinterScenario scenario = PrinterNeedingUpdate();
        scenario.linkRate = c.linkRate;
        scenario.faults.neverAnswer = c.neverAnswer;
        caseHost.AddPrinter(scenario);
        caseToolkit.eventLoopClock = &caseClock;
        caseToolkit.onPump = [&] { caseToolkit.PressEscape(); };
        const auto caseDialog = TestDialog{.toolkit = caseToolkit,
                                           .clock = caseClock,
                                           .library = caseLibrary,
                                           .pipes = caseHost,
                                           .forced = ParseCommandLine(arguments),
                                           .packageTable = &table,
                                           .blocks = &blocks}
                                    .Make();
        caseToolkit.RunMainWindow(*caseDialog);

        EXPECT_TRUE(caseToolkit.ended);
        EXPECT_TRUE(caseToolkit.messages.empty()) << "no box for a window that is gone";
        for (const auto& entry : caseHost.record().entries()) {
            EXPECT_FALSE(StartsWith(entry.summary, "version request")) << "the check stops at its next step";
        }
        EXPECT_EQ(caseHost.openHandleCount(), 0U);
    }
}

TEST_F(ResponsivenessTest, ClosedWhileEnteringDownloadModeSwitchesThePrinterBack)
{
    UseForcedDownload();
    sim::SimulatedPrinter& printer = host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    // A slow link: the enter command takes 200 ms, long enough to close the window.
    printer.scenario().linkRate = 40;
    onDispatch = [this] { toolkit.PressEscape(); };
    ClickDownload();

    EXPECT_TRUE(WindowClosed());
    EXPECT_TRUE(newMessages.empty());
    const auto commands = HostCommandSummaries();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "enter download mode"), 1);
    EXPECT_TRUE(StartsWith(commands.back(), "leave download mode")) << "no data, and the printer is switched back";
    EXPECT_FALSE(dialog->state().inDownloadMode);
    EXPECT_EQ(host.openHandleCount(), 0U);
}

TEST_F(ResponsivenessTest, EscapeDuringADataStallDoesNothingWhileTheWindowIsDisabled)
{
    sim::SimulatedPrinter& printer = host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    printer.scenario().faults.stopReadingInData = sim::DataTrigger{kDataKindData2, 4096};
    onDispatch = [this] {
        if (!toolkit.mainWindowEnabled) {
            toolkit.PressEscape();
        }
    };
    ClickDownload();

    EXPECT_FALSE(WindowClosed());
    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{kTimeOut});
}

}  // namespace
}  // namespace korvel::testing
