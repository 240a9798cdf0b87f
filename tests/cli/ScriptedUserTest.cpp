// The whole command-line run on virtual time: the real workflow through the
// console toolkit against simulated printers in-process, with Ctrl-C raised at
// chosen moments.
#include "FakeSleepInhibitor.h"
#include "FakeStopSignals.h"
#include "RecordingView.h"
#include "TestBlocks.h"
#include "TestDialog.h"
#include "TextMatch.h"
#include "cli/console/ConsoleToolkit.h"
#include "cli/run/ScriptedUser.h"
#include "cli/stopping/SafeStop.h"
#include "cli/stopping/StoppablePipeIo.h"
#include "link/VendorUsbLibrary.h"
#include "platform/LogOutput.h"
#include "platform/VirtualClock.h"
#include "sim/inprocess/InProcessPrinterHost.h"
#include "ui/StringTable.h"
#include "workflow/UpdateDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

namespace korvel::cli {
namespace {

using korvel::testing::StartsWith;

// Sets versions and checksums in slots 0, 1 and 3 so that the check finds nothing to update; slot
// 2 keeps the scenario default.
sim::PrinterScenario UpToDate()
{
    sim::PrinterScenario scenario;
    scenario.firmware[0] = {"450F12", 0x6CA8};
    scenario.firmware[1] = {"452C11", 0xBEB3};
    scenario.firmware[3] = {"454F11", 0xA789};
    return scenario;
}

// Wires the in-process printer host, the USB library, SafeStop, the stoppable pipes and the
// console toolkit to one virtual clock; each test adds printers and then calls Run once.
class ScriptedUserTest : public ::testing::Test {
public:
    // Binding makes the library's device calls reach this host's simulated printers.
    void SetUp() override { host.Bind(library); }

    RunResult Run(const CliOptions& options)
    {
        // Each pump of the toolkit polls the guard, so signals raised during waits are handled
        // even when no transfer is in flight.
        toolkit.onPump = [this] { guard.Poll(); };
        ScriptedUser session(options, toolkit, view, guard);
        // The dialog arms the guard only just before download mode, so an earlier Ctrl-C keeps its
        // default effect; the session is passed as runObserver.
        const auto dialog = korvel::testing::TestDialog{.toolkit = toolkit,
                                                        .clock = clock,
                                                        .library = library,
                                                        .pipes = pipes,
                                                        .forced = options.forced,
                                                        .packageTable = &table,
                                                        .blocks = &blocks,
                                                        .beforeDownloadMode = [this] { guard.Arm(); },
                                                        .sleepInhibitor = &sleepInhibitor,
                                                        .runObserver = &session}
                                .Make();
        return session.Run(*dialog);
    }

    // Printer commands in order, without data and without the detail after a colon.
    std::vector<std::string> Commands()
    {
        std::vector<std::string> commands;
        for (const auto& entry : host.record().entries()) {
            // Only command transfers on PIPE00 are kept, and data is skipped; text from the first
            // colon on is cut, so "prepare DATA4: ..." becomes "prepare DATA4", and a summary
            // without a colon is kept whole because find returns npos.
            if (entry.pipe == "PIPE00" && !entry.dataKind) {
                commands.push_back(entry.summary.substr(0, entry.summary.find(':')));
            }
        }
        return commands;
    }

    // Reports whether the command appears anywhere in Commands, compared by its text before any
    // colon.
    bool Sent(const std::string& command)
    {
        const auto commands = Commands();
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    // Raises the signals once the printer has taken that much of a kind's data.
    void RaiseAfterData(DataKind kind, std::uint64_t bytes, const std::vector<int>& raised)
    {
        // raised is captured by value because the callback runs later, during the run, after this
        // call has returned.
        host.AfterData(0, kind, bytes, [this, raised] {
            for (const int signal : raised) {
                signals.Raise(signal);
            }
        });
    }

    // Starts 30000 ms before the 32-bit counter wraps, so any wait in a run that lasts longer than
    // that crosses the wrap.
    VirtualClock clock{0xFFFFFFFFU - 30000U};
    sim::InProcessPrinterHost host{clock};
    VendorUsbLibrary library;
    PackageTable table = BuiltInPackageTable();
    korvel::testing::TestBlocks blocks = korvel::testing::TestBlocks::PackageLike();
    testing::FakeStopSignals signals;
    testing::RecordingView view;
    SafeStop guard{signals, clock, view};
    // Pipe I/O goes through the guard, so a delivered stop can fail the transfer in progress.
    StoppablePipeIo pipes{host, guard};
    ConsoleToolkit toolkit{view, clock};
    korvel::testing::FakeSleepInhibitor sleepInhibitor;
    std::vector<std::string> logLines;
    // Collects log lines so that tests can look for the entry the stop writes.
    ScopedLogSink log{[this](const std::string& line) { logLines.push_back(line); }};
};

TEST_F(ScriptedUserTest, EveryWayACheckOrAnUpdateEndsHasItsResult)
{
    const CliOptions check{};
    const CliOptions download{.download = true};
    const struct {
        const char* name;
        std::function<void(sim::InProcessPrinterHost&)> printers;
        CliOptions options;
        RunResult expected;
        // Whether the host's record must show an "enter download mode" command.
        bool entersDownloadMode;
        // A printer that takes no more transfers, or is gone, cannot be.
        bool switchedBack = true;
    } cases[] = {
        {"a printer that needs an update, check only", [](auto& h) { h.AddPrinter(); }, check,
         RunResult::UpdateAvailable, false},
        {"an up-to-date printer", [](auto& h) { h.AddPrinter(UpToDate()); }, check, RunResult::UpToDate, false},
        {"an up-to-date printer is not downloaded to", [](auto& h) { h.AddPrinter(UpToDate()); }, download,
         RunResult::UpToDate, false},
        {"an update", [](auto& h) { h.AddPrinter(); }, download, RunResult::Updated, true},
        {"forced: the whole package goes to an up-to-date printer",
         [](auto& h) { h.AddPrinter(UpToDate()); },
         {.download = true, .forced = true},
         RunResult::Updated,
         true},
        {"no printer", [](auto&) {}, download, RunResult::NoPrinter, false},
        {"another model is no printer of ours",
         [](auto& h) {
             sim::PrinterScenario other;
             // A different model code means the printer is not counted, and the run gets NoPrinter
             // just as with no printer at all.
             other.modelCode = 0x12;
             h.AddPrinter(other);
         },
         check, RunResult::NoPrinter, false},
        {"two printers", [](auto& h) { h.AddPrinter(), h.AddPrinter(); }, check, RunResult::SeveralPrinters, false},
        {"a printing printer",
         [](auto& h) {
             sim::PrinterScenario printing;
             printing.printing = true;
             h.AddPrinter(printing);
         },
         download, RunResult::PrinterBusy, false},
        {"a printer in error",
         [](auto& h) {
             sim::PrinterScenario error;
             // A printer that reports an error gets the same PrinterBusy result as one that is
             // printing.
             error.errorCode = 0x203;
             h.AddPrinter(error);
         },
         check, RunResult::PrinterBusy, false},
        {"a unit the firmware may not go on",
         [](auto& h) {
             sim::PrinterScenario unit;
             // Unit type letter B gives NotCompatible without any firmware mismatch.
             unit.typeLetter = 'B';
             h.AddPrinter(unit);
         },
         check, RunResult::NotCompatible, false},
        {"firmware no compatibility entry matches",
         [](auto& h) {
             sim::PrinterScenario old;
             old.firmware[0] = {"440A00", 0x1234};
             h.AddPrinter(old);
         },
         check, RunResult::NotCompatible, false},
        {"a printer that never answers", [](auto& h) { h.AddPrinter().scenario().faults.neverAnswer = true; }, check,
         RunResult::TransferFailed, false},
        {"data that stalls in DATA1 is the time-out",
         [](auto& h) {
             // A trigger at byte 0 of DATA1 makes the printer stop reading as soon as that data
             // starts; the run gets TimeOut, and switchedBack is false because the printer takes
             // no more transfers.
             h.AddPrinter().scenario().faults.stopReadingInData = sim::DataTrigger{kDataKindData1, 0};
         },
         download, RunResult::TimeOut, true, false},
        {"a printer unplugged in DATA2",
         [](auto& h) {
             // A printer that vanishes 4096 bytes into DATA2 gives TransferFailed rather than
             // TimeOut, and it cannot be switched back.
             h.AddPrinter().scenario().faults.vanishInData = sim::DataTrigger{kDataKindData2, 4096};
         },
         download, RunResult::TransferFailed, true, false},
        {"versions that do not verify",
         [](auto& h) { h.AddPrinter().scenario().faults.wrongVersionsAfterDownload = true; }, download,
         RunResult::TransferFailed, true},
    };
    // Each case builds its own clock, host, view, guard, pipes and toolkit, so no printer or
    // timing state carries over between cases; the library, table, blocks and signals are shared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock caseClock{0xFFFFFFFFU - 30000U};
        sim::InProcessPrinterHost caseHost{caseClock};
        caseHost.Bind(library);
        c.printers(caseHost);
        testing::RecordingView caseView;
        SafeStop caseGuard{signals, caseClock, caseView};
        StoppablePipeIo casePipes{caseHost, caseGuard};
        ConsoleToolkit caseToolkit{caseView, caseClock};
        ScriptedUser session(c.options, caseToolkit, caseView, caseGuard);
        const auto dialog = korvel::testing::TestDialog{.toolkit = caseToolkit,
                                                        .clock = caseClock,
                                                        .library = library,
                                                        .pipes = casePipes,
                                                        .forced = c.options.forced,
                                                        .packageTable = &table,
                                                        .blocks = &blocks,
                                                        .beforeDownloadMode = [&] { caseGuard.Arm(); },
                                                        .runObserver = &session}
                                .Make();
        // On a mismatch, the recorded events are printed to show how far the run got.
        EXPECT_EQ(session.Run(*dialog), c.expected) << ::testing::PrintToString(caseView.events);
        bool entered = false;
        for (const auto& entry : caseHost.record().entries()) {
            // Entering download mode is read from the host's record, whatever the result was.
            entered = entered || StartsWith(entry.summary, "enter download mode");
        }
        EXPECT_EQ(entered, c.entersDownloadMode);
        if (c.switchedBack) {
            // Protocol errors are checked only where the printer could be switched back; a printer
            // that stops reading or vanishes leaves its transfer broken.
            EXPECT_TRUE(caseHost.protocolErrors().empty());
        }
        if (c.entersDownloadMode && c.switchedBack) {
            // printer(0) is the first printer added; a run that entered download mode and could
            // switch back must leave it in Normal mode.
            EXPECT_EQ(caseHost.printer(0).mode(), sim::PrinterMode::Normal) << "left in download mode";
        }
        // Every case, failed or not, must have closed each handle it opened.
        EXPECT_EQ(caseHost.openHandleCount(), 0U);
    }
    // Each case bound the library to its own host, so the library is bound back to the fixture's
    // host.
    host.Bind(library);
}

TEST_F(ScriptedUserTest, AnUpdateReportsTheCheckTheStagesTheMessageAndTheNewColumns)
{
    host.AddPrinter();
    // The default scenario needs an update, so a download run passes through all three windows.
    EXPECT_EQ(Run({.download = true}), RunResult::Updated);
    // "columns" comes once before the check and once after the success message; view.columns keeps
    // only the last set.
    EXPECT_EQ(view.events, (std::vector<std::string>{
                               "columns",
                               "check ready=1 upToDate=0",
                               "progress Initializing...",
                               "ended Initializing... 100%",
                               "progress Version Check...",
                               "ended Version Check... 100%",
                               "progress Upgrade",
                               "ended Upgrade 100%",
                               "message 2025 Success!",
                               "columns",
                           }));
    // The second set has after-values: DATA1(M) goes from 450C12 to the package's 450F12, whose
    // checksum 6CA8 matches slot 0 of UpToDate.
    ASSERT_EQ(view.columns.size(), 4U);
    EXPECT_EQ(view.columns[0].kind, "DATA1(M)");
    EXPECT_EQ(view.columns[0].packageVersion, "450F12");
    EXPECT_EQ(view.columns[0].beforeVersion, "450C12");
    EXPECT_EQ(view.columns[0].beforeChecksum, "2F3A");
    EXPECT_EQ(view.columns[0].afterVersion, "450F12");
    EXPECT_EQ(view.columns[0].afterChecksum, "6CA8");
    // Slot 2 has no package version, so its field is empty.
    EXPECT_EQ(view.columns[2].packageVersion, "");
    // The Upgrade window moves with time and tells which data is loading.
    std::vector<std::string> messages;
    int lastPercent = -1;
    for (const auto& progress : view.progressSeen) {
        // Only Upgrade snapshots are checked, and their percent must never go back.
        if (progress.caption == "Upgrade") {
            EXPECT_GE(progress.percent, lastPercent);
            lastPercent = progress.percent;
            // Repeated snapshots carry the same message, so consecutive duplicates are dropped and
            // each change is counted once.
            if (!progress.message.empty() && (messages.empty() || messages.back() != progress.message)) {
                messages.push_back(progress.message);
            }
        }
    }
    EXPECT_EQ(messages.size(), 3U);
    EXPECT_TRUE(StartsWith(messages.back(), "Loading DATA4(M)..."));
}

TEST_F(ScriptedUserTest, ACheckThatFailsReportsNoColumns)
{
    // No printer was added, so the check fails: the error message comes before the check report,
    // and no "columns" line is written.
    EXPECT_EQ(Run({}), RunResult::NoPrinter);
    EXPECT_EQ(view.events, (std::vector<std::string>{"message 2000 Error", "check ready=0 upToDate=0"}));
}

TEST_F(ScriptedUserTest, CtrlCBeforeDownloadModeIsNotCaught)
{
    host.AddPrinter();
    // The Ctrl-C is raised as soon as the host records an identity request, which comes before
    // download mode, while the guard is still unarmed.
    host.When([](const sim::TransferEntry& e) { return StartsWith(e.summary, "identity request"); },
              [this] { signals.Raise(SIGINT); });
    Run({.download = true});
    // The real signal would have ended the program there and then.
    EXPECT_EQ(signals.wouldHaveEnded, 1);
    EXPECT_TRUE(signals.caught);  // caught once the download began
}

TEST_F(ScriptedUserTest, TwoCtrlCsDuringData2FailTheTransferAndSwitchThePrinterBack)
{
    sim::SimulatedPrinter& printer = host.AddPrinter();
    // Both presses come after 4096 bytes of DATA2 with no time between them, so the second is
    // inside the window and stops the run.
    RaiseAfterData(kDataKindData2, 4096, {SIGINT, SIGINT});
    EXPECT_EQ(Run({.download = true}), RunResult::Stopped);
    EXPECT_EQ(view.Lines("interrupt"), (std::vector<std::string>{"interrupt warned", "interrupt stopping"}));
    // The failed-download message is the only message shown; no success message follows.
    EXPECT_EQ(view.messageIds, std::vector<int>{str::kFailedDownloadAgain});
    const auto commands = Commands();
    ASSERT_FALSE(commands.empty());
    // The stop cut the sequence during DATA2, so DATA4 is never prepared, yet the printer is still
    // switched back by the final command.
    EXPECT_EQ(commands.back(), "leave download mode");
    EXPECT_FALSE(Sent("prepare DATA4"));
    EXPECT_EQ(printer.mode(), sim::PrinterMode::Normal);
    // The printer saw DATA2 end early, as it would after any failed transfer.
    ASSERT_EQ(host.protocolErrors().size(), 1U);
    EXPECT_TRUE(StartsWith(host.protocolErrors()[0].text, "the DATA2 data ended after 4096 bytes"));
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "interrupt: transfer failed on the user's request"),
              logLines.end());
}

TEST_F(ScriptedUserTest, TheCtrlCStopReleasesTheSleepLockOnceThePrinterIsSwitchedBack)
{
    host.AddPrinter();
    std::vector<std::string> timeline;
    // The sleep lock and the record observer write to the same timeline, so their order can be
    // compared.
    sleepInhibitor.onChange = [&](bool taken) { timeline.emplace_back(taken ? "take" : "release"); };
    host.record().AddObserver([&](const sim::TransferEntry& e) {
        const std::string command = e.summary.substr(0, e.summary.find(':'));
        if (e.pipe == "PIPE00" && (command == "enter download mode" || command == "leave download mode")) {
            timeline.push_back(command);
        }
    });
    RaiseAfterData(kDataKindData2, 4096, {SIGINT, SIGINT});
    EXPECT_EQ(Run({.download = true}), RunResult::Stopped);
    // The sleep lock is taken before download mode is entered and released only after it is left,
    // even on a stopped run.
    EXPECT_EQ(timeline, (std::vector<std::string>{"take", "enter download mode", "leave download mode", "release"}));
    EXPECT_EQ(sleepInhibitor.held, 0);
}

TEST_F(ScriptedUserTest, OneCtrlCDuringTheDownloadOnlyWarns)
{
    sim::SimulatedPrinter& printer = host.AddPrinter();
    RaiseAfterData(kDataKindData2, 4096, {SIGINT});
    // A single press only warns, so the whole update still completes.
    EXPECT_EQ(Run({.download = true}), RunResult::Updated);
    EXPECT_EQ(view.Lines("interrupt"), std::vector<std::string>{"interrupt warned"});
    // DATA2's after-version of 452C11 shows that the data being loaded at the press finished
    // loading.
    EXPECT_EQ(view.columns.at(1).afterVersion, "452C11");
    EXPECT_EQ(printer.mode(), sim::PrinterMode::Normal);
}

TEST_F(ScriptedUserTest, AStopDuringTheWaitAfterEnteringDownloadModeTakesEffectAtTheNextTransfer)
{
    sim::SimulatedPrinter& printer = host.AddPrinter();
    // SIGTERM stops at once, but here it is raised as the host records "enter download mode",
    // during the wait that follows, so it takes effect at the next transfer.
    host.When([](const sim::TransferEntry& e) { return StartsWith(e.summary, "enter download mode"); },
              [this] { signals.Raise(SIGTERM); });
    EXPECT_EQ(Run({.download = true}), RunResult::Stopped);
    EXPECT_EQ(Commands().back(), "leave download mode");
    // DATA1 is never prepared: the transfer that follows the stop is the one that leaves download
    // mode.
    EXPECT_FALSE(Sent("prepare DATA1"));
    EXPECT_EQ(printer.mode(), sim::PrinterMode::Normal);
}

}  // namespace
}  // namespace korvel::cli
