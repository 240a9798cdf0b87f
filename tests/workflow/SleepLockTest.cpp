// The sleep inhibitor lock over download mode: taken just before the
// enter-download-mode command, released at the end of the leave wait, and
// released on every way a run ends.
#include "TextMatch.h"
#include "WorkflowFixture.h"
#include "tests/support/CaseName.h"

#include "ui/StringTable.h"

#include <functional>
#include <string>
#include <vector>

namespace korvel::testing {
namespace {

using korvel::testing::PrintTo;

// Runs each LockCase through a check and then a download, and compares one timeline of events
// against the case's list. SetUp feeds that timeline from three sources in the order events
// happen: the sleep inhibitor's take and release, every message box by id, and enter or leave
// download-mode commands recorded on PIPE00. The timeline is cleared after the check and faults
// are arranged only then, so only the download is compared. The class is declared first because
// LockCase's arrange callback takes it by reference.
class SleepLockTest;

struct LockCase {
    const char* name;
    std::function<void(SleepLockTest&, sim::SimulatedPrinter&)> arrange;
    // Locks taken and released, mode commands the printer took and messages
    // shown, in order.
    std::vector<std::string> timeline;
    // Sets the forced-download switch before the tool starts.
    bool forced = false;
    // Makes the inhibitor refuse, so no take or release enters the timeline and the release timing
    // is not checked.
    bool refuse = false;
    // Changes to the package, before the tool starts.
    std::function<void(PackageTable&)> package = [](PackageTable&) {};
};

class SleepLockTest : public WorkflowFixture, public ::testing::WithParamInterface<LockCase> {
public:
    void SetUp() override
    {
        WorkflowFixture::SetUp();
        sleepInhibitor.onChange = [this](bool taken) {
            timeline.emplace_back(taken ? "take" : "release");
            if (!taken) {
                // Kept for the check that the lock outlasts the leave command.
                lastReleaseMs = clock.Elapsed();
            }
        };
        toolkit.onMessage = [this](const ShownMessage& message) {
            timeline.push_back("message " + std::to_string(message.id));
        };
        host.record().AddObserver([this](const sim::TransferEntry& entry) {
            for (const char* command : {"enter download mode", "leave download mode"}) {
                // Only commands on PIPE00 enter the timeline; a matching summary recorded on
                // another pipe is ignored.
                if (entry.pipe == "PIPE00" && StartsWith(entry.summary, command)) {
                    timeline.emplace_back(command);
                    if (StartsWith(command, "leave")) {
                        lastLeaveMs = clock.Elapsed();
                    }
                }
            }
        });
    }

    // A second printer, of another unit, in place of the first.
    sim::SimulatedPrinter& SwapPrinter(sim::SimulatedPrinter& first, sim::PrinterScenario other)
    {
        // Unplugged first, so the download meets only the new printer.
        first.Unplug();
        other.unitNumber = "601004";
        return host.AddPrinter(other);
    }

    std::vector<std::string> timeline;
    std::uint64_t lastLeaveMs = 0;
    std::uint64_t lastReleaseMs = 0;
};

const auto kNoChange = [](SleepLockTest&, sim::SimulatedPrinter&) {};

// Matches the recorded enter command; passed to host.When, it arms a fault for what follows that
// command.
const auto kAfterEnter = [](const sim::TransferEntry& e) { return StartsWith(e.summary, "enter download mode"); };

const LockCase kLockCases[] = {
    {"Success", kNoChange, {"take", "enter download mode", "leave download mode", "release", "message 2025"}},
    // One block a second against a limit of two seconds.
    {"DataTimesOut",
     [](SleepLockTest&, sim::SimulatedPrinter& p) { p.scenario().linkRate = 4096; },
     {"take", "enter download mode", "leave download mode", "release", "message 2007"},
     false,
     false,
     [](PackageTable& table) { table.sendTimeoutSec[1] = 2; }},
    {"ReadBackDiffers",
     [](SleepLockTest&, sim::SimulatedPrinter& p) { p.scenario().faults.wrongVersionsAfterDownload = true; },
     {"take", "enter download mode", "message 2008", "leave download mode", "release"}},
    {"VersionReadFailsInDownloadMode",
     [](SleepLockTest& t, sim::SimulatedPrinter& p) {
         // The reply header turns bad only after download mode is entered, so the check before the
         // click still passes.
         t.host.When(kAfterEnter, [&p] { p.scenario().faults.badReplyHeader = true; });
     },
     {"take", "enter download mode", "leave download mode", "release", "message 2004"}},
    {"AnotherPrinterAlreadyUpToDate",
     [](SleepLockTest& t, sim::SimulatedPrinter& p) { t.SwapPrinter(p, PrinterUpToDate()); },
     {"take", "enter download mode", "message 2005", "leave download mode", "release"}},
    {"EnterCommandNotWritten",
     [](SleepLockTest&, sim::SimulatedPrinter& p) { p.scenario().faults.stopReading = true; },
     {"take", "release", "message 2008"},
     /*forced=*/true},
    {"ChannelNotReopened",
     [](SleepLockTest& t, sim::SimulatedPrinter& p) { t.host.When(kAfterEnter, [&p] { p.Unplug(); }); },
     {"take", "enter download mode", "release", "message 2000"}},
    // The sending step's leave fails, its message follows, and the stop exit
    // tries again without the lock: the printer took nothing the first time.
    {"UnpluggedInTheMiddleOfData2",
     [](SleepLockTest& t, sim::SimulatedPrinter& p) {
         // Unplugs the printer partway through DATA2, when the host's data trigger fires.
         t.host.AfterData(0, kDataKindData2, 4096, [&p] { p.Unplug(); });
     },
     {"take", "enter download mode", "release", "message 2008"}},
    {"LeaveCommandNotWrittenAtTheFinish",
     [](SleepLockTest& t, sim::SimulatedPrinter& p) {
         // The outer watcher fires at the first version reply after the click and only arms the
         // inner one. stopReading therefore starts at the next version reply, the read that
         // follows the download, and the final leave command is not taken.
         const auto versionReply = [](const sim::TransferEntry& e) { return StartsWith(e.summary, "version reply"); };
         t.host.When(versionReply, [&t, &p, versionReply] {
             t.host.When(versionReply, [&p] { p.scenario().faults.stopReading = true; });
         });
     },
     {"take", "enter download mode", "release", "message 2008", "message 2025"}},
    {"NoLockToBeHad",
     kNoChange,
     {"enter download mode", "leave download mode", "message 2025"},
     false,
     /*refuse=*/true},
};

TEST_P(SleepLockTest, HeldFromTheEnterCommandToTheEndOfTheLeaveWait)
{
    const LockCase& c = GetParam();
    if (c.forced) {
        arguments = ArgumentVector({"korvel-update", "-frcdlm"});
    }
    sleepInhibitor.refuse = c.refuse;
    c.package(table);
    sim::SimulatedPrinter& printer = host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    ASSERT_FALSE(WindowClosed());
    // The check ran during StartTool; no lock may be requested before Download is clicked.
    EXPECT_EQ(sleepInhibitor.requests, 0) << "the check never enters download mode";
    timeline.clear();
    // Faults are arranged after the check so they affect only the download.
    c.arrange(*this, printer);

    ClickDownload();
    EXPECT_EQ(timeline, c.timeline);
    EXPECT_EQ(sleepInhibitor.held, 0);
    // lastLeaveMs stays 0 when no leave command was recorded; in that case, and when the lock was
    // refused, there is no release to time. Otherwise the release must come at least 18000 ms
    // after the last leave command.
    if (lastLeaveMs > 0 && !c.refuse) {
        EXPECT_GE(lastReleaseMs - lastLeaveMs, 18000U) << "released before the leave wait ended";
    }
    // Every exit must hand the button back enabled.
    EXPECT_TRUE(toolkit.IsControlEnabled(ctl::kDownloadButton));
}

INSTANTIATE_TEST_SUITE_P(EveryExit, SleepLockTest, ::testing::ValuesIn(kLockCases), CaseName());

using SleepLockOutsideDownloadMode = WorkflowFixture;

TEST_F(SleepLockOutsideDownloadMode, NoneWhenTheDownloadFindsNothingToDo)
{
    host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    // The first click downloads and takes the lock once, leaving the printer up to date.
    dialog->OnCommand(ctl::kDownloadButton);
    ASSERT_EQ(sleepInhibitor.requests, 1);
    // Up to date now: the second click stops before download mode.
    dialog->OnCommand(ctl::kDownloadButton);
    EXPECT_EQ(sleepInhibitor.requests, 1);
    EXPECT_EQ(sleepInhibitor.held, 0);
}

}  // namespace
}  // namespace korvel::testing
