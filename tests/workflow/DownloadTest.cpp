// A click on Download, from the images to the report: the whole road of an
// update and every way it can stop, against the in-process printer.
#include "TextMatch.h"
#include "WorkflowFixture.h"

#include "link/UsbChannel.h"
#include "package/FirmwarePackage.h"
#include "platform/LogOutput.h"
#include "tests/support/CaseName.h"
#include "ui/StringTable.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace korvel::testing {
namespace {

// Adds helpers over WorkflowFixture. They read the in-process host's record as command names and
// per-kind data byte counts, and check that the window is idle after a run.
class DownloadTest : public WorkflowFixture {
public:
    // Starts the tool on one printer and lets the check accept it.
    sim::SimulatedPrinter& StartWith(const sim::PrinterScenario& scenario)
    {
        sim::SimulatedPrinter& printer = host.AddPrinter(scenario);
        StartTool();
        // If the check closed the window, the messages it showed explain the failure.
        EXPECT_FALSE(WindowClosed()) << ::testing::PrintToString(MessageTexts());
        return printer;
    }

    // The printer commands of the record, data left out, without the detail
    // after a colon ("prepare DATA1: erasing ..." reads "prepare DATA1").
    std::vector<std::string> Commands()
    {
        std::vector<std::string> commands;
        for (const std::string& summary : HostCommandSummaries()) {
            // Without a colon, find returns npos and substr(0, npos) keeps the whole summary.
            commands.push_back(summary.substr(0, summary.find(':')));
        }
        return commands;
    }

    bool Sent(const std::string& command)
    {
        // Searches the whole record, the check's commands included.
        const auto commands = Commands();
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    std::uint64_t DataBytes(DataKind kind)
    {
        // The highest dataBytes among the entries of that kind, or 0 when no entry of that kind
        // exists.
        std::uint64_t bytes = 0;
        for (const auto& entry : host.record().entries()) {
            if (entry.dataKind == kind) {
                bytes = std::max(bytes, entry.dataBytes);
            }
        }
        return bytes;
    }

    std::vector<std::string> ProgressCaptions() const
    {
        std::vector<std::string> captions;
        for (const auto& window : toolkit.progressWindows) {
            captions.push_back(window->caption);
        }
        return captions;
    }

    void ExpectIdleAfterRun()
    {
        // Whatever ends a run must leave the window usable. Download is enabled and focused, the
        // main window is enabled, and no progress window is open; there were never two open at
        // once. Every image buffer is freed and no pipe handle is left open.
        EXPECT_TRUE(toolkit.IsControlEnabled(ctl::kDownloadButton));
        EXPECT_EQ(toolkit.focusedControl, ctl::kDownloadButton);
        EXPECT_TRUE(toolkit.mainWindowEnabled);
        EXPECT_EQ(toolkit.openProgressWindows, 0);
        EXPECT_LE(toolkit.maxOpenProgressWindows, 1);
        for (int kind = 0; kind < kKindCount; ++kind) {
            EXPECT_EQ(dialog->images().activeImage(kind).length, 0U) << "images not freed";
        }
        EXPECT_EQ(host.openHandleCount(), 0U) << "a pipe was left open";
    }
};

// The commands of a whole update after the check's three-command exchange, in order. The version
// is read once after entering download mode and again as the read-back after the last kind.
const std::vector<std::string> kFullRun = {
    "state request", "identity request", "enter download mode", "version request",
    "prepare DATA1", "start DATA1",      "prepare DATA2",       "start DATA2",
    "prepare DATA4", "start DATA4",      "version request",     "leave download mode",
};

TEST_F(DownloadTest, PrinterNeedingUpdateIsUpdated)
{
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    // Counted after the check, so the assertion below shows the click added entries of its own.
    const std::size_t checkEntries = host.record().entries().size();
    ClickDownload();

    EXPECT_EQ(NewMessageTexts(),
              std::vector<std::string>{"Success!: Success!\nThis DATA was downloaded properly on printer."});
    EXPECT_EQ(newMessages.at(0).icon, MessageIcon::Warning);
    std::vector<std::string> commands = Commands();
    // The check's own exchange comes first.
    commands.erase(commands.begin(), commands.begin() + 3);
    EXPECT_EQ(commands, kFullRun);
    EXPECT_GT(host.record().entries().size(), checkEntries);
    EXPECT_TRUE(host.protocolErrors().empty()) << host.record().ErrorSummary();
    // Slots 0, 1 and 3 hold DATA1, DATA2 and DATA4, the kinds this run sends.
    EXPECT_EQ(printer.firmware()[0].text, "450F12");
    EXPECT_EQ(printer.firmware()[1].text, "452C11");
    EXPECT_EQ(printer.firmware()[3].text, "454F11");
    EXPECT_EQ(printer.mode(), sim::PrinterMode::Normal);

    EXPECT_TRUE(ColumnShows(toolkit, Column::After, kShownUpToDate));
    // "Before" is emptied in download mode and refilled from its version read.
    EXPECT_TRUE(ColumnShows(toolkit, Column::Before, kShownNeedingUpdate));

    // Three progress windows, one after the other. ExpectIdleAfterRun's limit of one open window
    // means each closed before the next opened.
    EXPECT_EQ(ProgressCaptions(), (std::vector<std::string>{"Initializing...", "Version Check...", "Upgrade"}));
    EXPECT_EQ(toolkit.progressWindows.back()->texts[ctl::kProgressMessage],
              "Loading DATA4(M)...\nDo not power off the printer.");
    EXPECT_EQ(toolkit.progressWindows.back()->texts[ctl::kProgressPercent], "100%");
    EXPECT_FALSE(dialog->state().inDownloadMode);
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, TheFrontEndHearsOfDownloadModeJustBeforeTheEnterCommand)
{
    std::vector<std::size_t> commandsAtCall;
    // The hook records how many commands the record held when it ran, so that number, used as an
    // index into Commands(), names the next command sent.
    beforeDownloadMode = [&] { commandsAtCall.push_back(Commands().size()); };
    StartWith(PrinterNeedingUpdate());
    EXPECT_TRUE(commandsAtCall.empty()) << "the check never enters download mode";
    ClickDownload();
    ASSERT_EQ(commandsAtCall.size(), 1U);
    EXPECT_EQ(Commands().at(commandsAtCall[0]), "enter download mode");
    // Up to date now: the second click stops before download mode.
    ClickDownload();
    EXPECT_EQ(commandsAtCall.size(), 1U);
}

TEST_F(DownloadTest, EveryMessageOfTheDownloadCarriesTheIdOfItsText)
{
    const struct {
        const char* name;
        std::function<void(sim::SimulatedPrinter&)> fault;
        int id;
    } cases[] = {
        {"success", [](sim::SimulatedPrinter&) {}, str::kSuccess},
        {"stall", [](sim::SimulatedPrinter& p) { p.scenario().faults.stopReadingInData = sim::DataTrigger{}; },
         str::kTimeOut},
        {"vanish", [](sim::SimulatedPrinter& p) { p.scenario().faults.vanishInData = sim::DataTrigger{}; },
         str::kFailedDownloadAgain},
        {"read-back", [](sim::SimulatedPrinter& p) { p.scenario().faults.wrongVersionsAfterDownload = true; },
         str::kFailedDownloadAgain},
        {"halt", [](sim::SimulatedPrinter& p) { p.scenario().faults.stallInData = sim::DataTrigger{}; },
         str::kFailedDownloadAgain},
    };
    // Each case builds its own clock, host, toolkit and dialog, so faults and messages do not
    // carry over. Only the library is shared, bound to each case's host in turn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock caseClock{kStartTick};
        sim::InProcessPrinterHost caseHost{caseClock};
        caseHost.Bind(library);
        c.fault(caseHost.AddPrinter(PrinterNeedingUpdate()));
        FakeToolkit caseToolkit;
        const auto caseDialog = TestDialog{.toolkit = caseToolkit,
                                           .clock = caseClock,
                                           .library = library,
                                           .pipes = caseHost,
                                           .forced = ParseCommandLine(arguments),
                                           .packageTable = &table,
                                           .blocks = &blocks}
                                    .Make();
        caseToolkit.RunMainWindow(*caseDialog);
        caseDialog->OnCommand(ctl::kDownloadButton);
        ASSERT_EQ(caseToolkit.messages.size(), 1U);
        // The id and the text must agree: the shown text is the one the string table gives for
        // that id.
        EXPECT_EQ(caseToolkit.messages[0].id, c.id);
        EXPECT_EQ(caseToolkit.messages[0].text, LoadString(c.id));
    }
    // Binds the library back to the fixture's own host after the cases bound it elsewhere.
    host.Bind(library);
}

TEST_F(DownloadTest, SecondClickFindsThePrinterUpToDateWithoutEnteringDownloadMode)
{
    StartWith(PrinterNeedingUpdate());
    ClickDownload();
    const auto commandsBefore = Commands().size();
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{"Version Check: DATA in the printer is the newest version."});
    const auto commands = Commands();
    // The difference type of the iterator is signed, hence the cast. After the first update only
    // the state and identity requests go out.
    EXPECT_EQ(std::vector<std::string>(commands.begin() + static_cast<long>(commandsBefore), commands.end()),
              (std::vector<std::string>{"state request", "identity request"}));
    EXPECT_TRUE(ColumnShows(toolkit, Column::After, kEmptyColumn)) << "After fields are emptied";
    EXPECT_TRUE(ColumnShows(toolkit, Column::Before, kShownUpToDate));
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, ForcedDownloadSendsEverythingOnEveryClick)
{
    arguments = ArgumentVector({"korvel-update", "-frcdlm"});
    sim::SimulatedPrinter& printer = StartWith(PrinterUpToDate());
    ClickDownload();
    // No identification and no comparison: even a printer that holds the
    // package's firmware gets it again.
    EXPECT_EQ(NewMessageTexts(),
              std::vector<std::string>{"Success!: Success!\nThis DATA was downloaded properly on printer."});
    auto commands = Commands();
    // No state request anywhere in the record, counting the start's check.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "state request"), 0);
    // Empty because the printer was never identified.
    EXPECT_EQ(dialog->state().lastUnitNumber, "");
    ClickDownload();
    commands = Commands();
    // Each click enters download mode and sends DATA2 again.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "enter download mode"), 2);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "start DATA2"), 2);
    EXPECT_EQ(printer.mode(), sim::PrinterMode::Normal);
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, LeaveWaitRunsInFullAfterTheData)
{
    StartWith(PrinterNeedingUpdate());
    std::uint64_t leftAt = 0;
    // Records the virtual time at which the leave command appears in the record.
    host.When([](const sim::TransferEntry& e) { return StartsWith(e.summary, "leave download mode"); },
              [&] { leftAt = clock.Elapsed(); });
    ClickDownload();
    ASSERT_GT(leftAt, 0U);
    // 18 s of leave wait, then 500 ms showing the full bar.
    EXPECT_GE(clock.Elapsed() - leftAt, 18000U + 500U);
}

TEST_F(DownloadTest, MissingImageStopsBeforeThePrinterIsContacted)
{
    StartWith(PrinterNeedingUpdate());
    // Block 133 is removed after the check, so the check succeeds and the click fails while
    // loading the images.
    blocks.Remove(133);
    const auto entries = host.record().entries().size();
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(),
              std::vector<std::string>{"Error: Failed to read the F/W file. \nFiles in the package might be missing."});
    // The record did not grow: nothing was sent to the printer.
    EXPECT_EQ(host.record().entries().size(), entries);
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, SetCarryingData3CannotLoadItsImages)
{
    // With a version and checksum in set 0's third slot, the run needs a DATA3 image and stops
    // with the file error.
    table.sets[0].version[2] = "453B11";
    table.sets[0].checksum[2] = "1234";
    StartWith(PrinterNeedingUpdate());
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(),
              std::vector<std::string>{"Error: Failed to read the F/W file. \nFiles in the package might be missing."});
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, PrinterGoneAtTheClick)
{
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    // Unplugged after the check accepted it, so the failure comes at the click.
    printer.Unplug();
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{"Error: " + kNotConnected + kDownloadAgain});
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, IdentificationRefusedAtTheClick)
{
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    // A printing printer refuses identification, so the run stops before download mode.
    printer.SetPrinting(true);
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(),
              std::vector<std::string>{"Error: It is under printing.\nPlease end printing." + kDownloadAgain});
    EXPECT_FALSE(Sent("enter download mode"));
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, EnterCommandNotWritten)
{
    arguments = ArgumentVector({"korvel-update", "-frcdlm"});
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    // In forced mode the click's first write is the enter command, so stopReading makes that very
    // write fail.
    printer.scenario().faults.stopReading = true;
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{"Error: " + kFailedDownloadAgain});
    EXPECT_FALSE(dialog->state().inDownloadMode);
    EXPECT_TRUE(toolkit.progressWindows.empty()) << "no progress window before the mode is entered";
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, ChannelNotReopenedLeavesThePrinterAlone)
{
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    // The printer goes as soon as the enter command is recorded. The channel cannot be reopened
    // afterwards, and no leave command is tried.
    host.When([](const sim::TransferEntry& e) { return StartsWith(e.summary, "enter download mode"); },
              [&] { printer.Unplug(); });
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{"Error: " + kNotConnected + kDownloadAgain});
    EXPECT_FALSE(dialog->state().inDownloadMode);
    EXPECT_FALSE(Sent("leave download mode"));
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, VersionReadFailingInDownloadModeLeavesItFirst)
{
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    // Armed at the enter command, so only the version read in download mode gets the bad header.
    host.When([](const sim::TransferEntry& e) { return StartsWith(e.summary, "enter download mode"); },
              [&] { printer.scenario().faults.badReplyHeader = true; });
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(),
              std::vector<std::string>{"Error: Failed Version Information!\nPlease turn the printer OFF and then ON."
                                       + kDownloadAgain});
    EXPECT_TRUE(Sent("leave download mode"));
    EXPECT_EQ(printer.mode(), sim::PrinterMode::Normal);
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, AnotherPrinterThatIsNotApplicableIsSwitchedBack)
{
    sim::SimulatedPrinter& first = StartWith(PrinterNeedingUpdate());
    first.Unplug();
    sim::PrinterScenario other = PrinterNeedingUpdate();
    // A different unit number, with a DATA1 version that matches no set, makes the printer not
    // applicable.
    other.unitNumber = "601004";
    other.firmware[0] = {"450F12", 0x6CA8};
    sim::SimulatedPrinter& second = host.AddPrinter(other);
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(),
              std::vector<std::string>{"Version Check: This program is not applicable on this printer.\n"
                                       "DATA1(M) : 450F12 / 6CA8\nDATA2(T) : 452B11 / 9C41"});
    EXPECT_TRUE(Sent("leave download mode"));
    EXPECT_EQ(second.mode(), sim::PrinterMode::Normal);
    // No data reached it; it was only switched back to normal mode.
    EXPECT_EQ(DataBytes(kDataKindData1), 0U);
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, AnotherPrinterAlreadyUpToDateGetsNoDataButIsSwitchedBack)
{
    sim::SimulatedPrinter& first = StartWith(PrinterNeedingUpdate());
    first.Unplug();
    sim::PrinterScenario other = PrinterUpToDate();
    other.unitNumber = "601004";
    sim::SimulatedPrinter& second = host.AddPrinter(other);
    std::uint64_t leftAt = 0;
    host.When([](const sim::TransferEntry& e) { return StartsWith(e.summary, "leave download mode"); },
              [&] { leftAt = clock.Elapsed(); });
    ClickDownload();
    // The unit number differs, so the held versions are not compared: the
    // printer is found up to date only in download mode.
    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{"Version Check: DATA in the printer is the newest version."});
    EXPECT_EQ(DataBytes(kDataKindData1), 0U);
    EXPECT_FALSE(Sent("prepare DATA1"));
    ASSERT_GT(leftAt, 0U);
    // The full leave wait runs even though no data was sent.
    EXPECT_GE(clock.Elapsed() - leftAt, 18000U) << "the full leave wait";
    EXPECT_EQ(second.mode(), sim::PrinterMode::Normal);
    // The new printer's unit number replaces the first one's.
    EXPECT_EQ(dialog->state().lastUnitNumber, "601004");
    // There is no Upgrade window because nothing was sent.
    EXPECT_EQ(ProgressCaptions(), (std::vector<std::string>{"Initializing...", "Version Check..."}));
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, PrinterSelectingTheOtherSetStopsWithVersionChanged)
{
    // A package whose second set installs DATA1 only, from 460A10 onward.
    table.sets[1].version[0] = "461A11";
    table.sets[1].checksum[0] = "6CA8";
    // Only the DATA1 version 460A10 is listed for the second set, which is what makes the
    // printer's 460A13 select it.
    table.sets[1].compatCount = 1;
    table.sets[1].entries = {"460A10"};
    sim::SimulatedPrinter& first = StartWith(PrinterNeedingUpdate());
    first.Unplug();
    sim::PrinterScenario other = PrinterNeedingUpdate();
    other.unitNumber = "601004";
    other.firmware[0] = {"460A13", 0x1111};
    sim::SimulatedPrinter& second = host.AddPrinter(other);

    ClickDownload();
    EXPECT_EQ(NewMessageTexts(),
              std::vector<std::string>{"FW Version Changed.: Download F/W version is changed. Please confirm.\n"
                                       "Download is started after press the Download button."});
    // The change to table.sets[1] shows up as activeSet 2.
    EXPECT_EQ(dialog->state().activeSet, 2);
    EXPECT_TRUE(ColumnShows(toolkit, Column::Package, {{{"461A11", ""}, {}, {}, {}}}));
    EXPECT_EQ(second.mode(), sim::PrinterMode::Normal);
    EXPECT_EQ(DataBytes(kDataKindData1), 0U);
    ExpectIdleAfterRun();

    // The next click goes on with the second set. The catalogue knows this
    // image's sum as "450F12", so the read-back differs from "461A11".
    ClickDownload();
    // On the second click only DATA1 is sent, as the second set carries nothing else.
    EXPECT_GT(DataBytes(kDataKindData1), 0U);
    EXPECT_EQ(DataBytes(kDataKindData2), 0U);
    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{"Error: " + kFailedDownloadAgain});
    EXPECT_EQ(newMessages.at(0).owner, MessageOwner::None);
}

TEST_F(DownloadTest, PrinterUnpluggedInTheMiddleOfData2)
{
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    // Unplugs once 4096 bytes of DATA2 have gone out.
    host.AfterData(0, kDataKindData2, 4096, [&] { printer.Unplug(); });
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{"Error: " + kFailedDownloadAgain});
    EXPECT_FALSE(Sent("prepare DATA4"));
    // Both the sending step and the stop exit try to leave download mode.
    EXPECT_TRUE(dialog->state().inDownloadMode);
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, PrepareCommandNotWrittenSkipsTheLaterKindsAndLeavesFirst)
{
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    // The printer stops taking transfers after DATA1's data, then takes them
    // again once the prepare command of DATA2 has failed.
    host.When([](const sim::TransferEntry& e) { return StartsWith(e.summary, "start DATA1"); },
              [&] {
                  // Registered only once start DATA1 is recorded, so no earlier entry can trigger
                  // it; it fires on a DATA1 data entry after that.
                  host.When([](const sim::TransferEntry& e) { return e.dataKind == kDataKindData1; },
                            [&] { printer.scenario().faults.stopReading = true; });
              });
    // The refused write of DATA2's prepare command lifts the fault, so the leave command can be
    // written.
    host.When([](const sim::TransferEntry& e) { return StartsWith(e.summary, "not accepted"); },
              [&] { printer.scenario().faults.stopReading = false; });
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{"Error: " + kFailedDownloadAgain});
    EXPECT_FALSE(Sent("start DATA2"));
    EXPECT_FALSE(Sent("prepare DATA4"));
    EXPECT_TRUE(Sent("leave download mode"));
    // The leave command went through, so the tool no longer counts the printer as in download
    // mode.
    EXPECT_FALSE(dialog->state().inDownloadMode);
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, DataThatTakesLongerThanItsLimitIsATimeOut)
{
    table.sendTimeoutSec[1] = 2;
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    // Worked example with a 2 s limit: blocks end at 1 s, 2 s and 3 s. The third would end past
    // the limit, so 2 × 4096 bytes arrive.
    printer.scenario().linkRate = 4096;  // one block a second
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(),
              std::vector<std::string>{"Error: Failed! Time out Error!\nPlease turn the printer OFF and then ON, and "
                                       "download again."});
    // The third block would end past the limit: it is cut off there.
    EXPECT_EQ(DataBytes(kDataKindData2), 2U * 4096U);
    EXPECT_FALSE(Sent("prepare DATA4"));
    EXPECT_TRUE(Sent("leave download mode"));
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, PrinterThatStopsTakingDataTimesOutAtTheLimit)
{
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    // The printer stops taking DATA2 after its first 4096 bytes.
    printer.scenario().faults.stopReadingInData = sim::DataTrigger{kDataKindData2, 4096};
    std::uint64_t stalledAt = 0;
    host.When([](const sim::TransferEntry& e) { return StartsWith(e.summary, "not accepted"); },
              [&] {
                  stalledAt = clock.Elapsed();
                  // Clearing the fault at the first refused write lets the leave command through
                  // afterwards.
                  printer.scenario().faults.stopReadingInData.reset();
              });
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(),
              std::vector<std::string>{"Error: Failed! Time out Error!\nPlease turn the printer OFF and then ON, and "
                                       "download again."});
    ASSERT_GT(stalledAt, 0U);
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, ReadBackThatDiffersIsReportedWithoutOwner)
{
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    printer.scenario().faults.wrongVersionsAfterDownload = true;
    ClickDownload();
    ASSERT_EQ(NewMessageTexts(), std::vector<std::string>{"Error: " + kFailedDownloadAgain});
    EXPECT_EQ(newMessages[0].owner, MessageOwner::None);
    // The "After" columns show what the printer reported.
    EXPECT_TRUE(ColumnShows(toolkit, Column::After, kShownNeedingUpdate));
    EXPECT_TRUE(Sent("leave download mode"));
    EXPECT_EQ(printer.mode(), sim::PrinterMode::Normal);
    ExpectIdleAfterRun();
}

TEST_F(DownloadTest, LeaveCommandNotWrittenAtTheFinishIsReportedThenSuccess)
{
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    // The second version reply of the run is the read-back; after it the
    // printer takes nothing more, so the leave command cannot be written.
    const auto versionReply = [](const sim::TransferEntry& e) { return StartsWith(e.summary, "version reply"); };
    // The outer watcher fires at the first reply and only arms the inner one, so stopReading takes
    // effect from the second reply.
    host.When(versionReply, [&] { host.When(versionReply, [&] { printer.scenario().faults.stopReading = true; }); });
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(),
              (std::vector<std::string>{"Error: " + kFailedDownloadAgain,
                                        "Success!: Success!\nThis DATA was downloaded properly on printer."}));
    // The error for the unwritten leave is shown before the success message. The state still says
    // download mode because the leave never got out.
    EXPECT_TRUE(dialog->state().inDownloadMode);
    ExpectIdleAfterRun();
}

// ---- The stop exit's second leave attempt ----------------------------------------
//
// The sending step's leave attempt failed and closed the channel; the stop exit
// tries again on fresh pipes when the old ones had died under that attempt, and
// otherwise says in the log why the printer stays in download mode, without a
// second leave wait.

using korvel::testing::PrintTo;

// Declared ahead because the case's callback takes the fixture by reference, while the fixture
// needs the case type as its parameter.
class SecondLeaveTest;

const auto kNothingMeanwhile = [](SecondLeaveTest&, sim::SimulatedPrinter&) {};

struct SecondLeaveCase {
    const char* name;
    // Arranged before the click: what changes while the first leave attempt waits.
    std::function<void(SecondLeaveTest&, sim::SimulatedPrinter&)> meanwhile = kNothingMeanwhile;
    std::string logged;  // the stop exit's line
    bool leftOnFreshPipes = false;
    // The default is one leave wait.
    std::uint64_t msAfterFirstAttempt = 18000;  // from its log line to the end of the run
    // DATA2's 74th block halts the data pipe, or else the printer stops taking it.
    bool stopsReading = false;
    std::string message = "Error: " + kFailedDownloadAgain;
};

// Each run's log lines are collected with their virtual times, so the tests can measure how long
// the stop exit took after the first leave attempt.
class SecondLeaveTest : public DownloadTest, public ::testing::WithParamInterface<SecondLeaveCase> {
public:
    // Index in the record of the first entry at or after `from` whose summary
    // starts with the prefix; the record's size when there is none.
    std::size_t EntryIndex(const std::string& prefix, std::size_t from = 0)
    {
        // Returning the size on no match lets a search start from an earlier result, and an
        // ASSERT_LT against the size checks that the entry was found.
        const auto& entries = host.record().entries();
        for (std::size_t i = from; i < entries.size(); ++i) {
            if (StartsWith(entries[i].summary, prefix)) {
                return i;
            }
        }
        return entries.size();
    }

    // Virtual time of the first log line that starts with the prefix.
    std::uint64_t LoggedAt(const std::string& prefix) const
    {
        for (const auto& [at, line] : logLines) {
            if (StartsWith(line, prefix)) {
                return at;
            }
        }
        // Adds a failure without ending the test and returns 0, so the timing check that follows
        // fails too.
        ADD_FAILURE() << "not logged: " << prefix;
        return 0;
    }

    bool Logged(const std::string& line) const
    {
        // Matches whole lines, whereas LoggedAt matches prefixes.
        return std::any_of(logLines.begin(), logLines.end(), [&](const auto& logged) { return logged.second == line; });
    }

    std::vector<std::pair<std::uint64_t, std::string>> logLines;
    // Members are built in declaration order, so the sink appends only to an already constructed
    // vector. It is also destroyed before logLines.
    ScopedLogSink log{[this](const std::string& line) { logLines.emplace_back(clock.Elapsed(), line); }};
};

// Also matches "write on PIPE00 failed at once", the entry that EntryIndex looks for.
const auto kPipeHalted = [](const sim::TransferEntry& e) { return StartsWith(e.summary, "write on PIPE00 failed"); };

// DATA2's 74th block.
const sim::DataTrigger kInData2{kDataKindData2, std::uint64_t{73} * 4096};

// A pipe that died under the first attempt gets a second leave on fresh pipes; this costs a second
// 18000 leave wait, hence 2 × 18000. The other cases log why the printer stays in download mode,
// with no second wait.
const SecondLeaveCase kSecondLeaveCases[] = {
    {.name = "DataPipeHaltedInData2",
     .logged = "download: channel reopened for the second leave attempt",
     .leftOnFreshPipes = true,
     .msAfterFirstAttempt = 2 * std::uint64_t{18000}},
    {.name = "UnpluggedBeforeTheSecondAttempt",
     .meanwhile = [](SecondLeaveTest& t, sim::SimulatedPrinter& p) { t.host.When(kPipeHalted, [&p] { p.Unplug(); }); },
     .logged = "download: 0 printer(s) connected for the second leave attempt, printer left in download mode"},
    {.name = "SecondPrinterPluggedInBeforeTheSecondAttempt",
     .meanwhile =
         [](SecondLeaveTest& t, sim::SimulatedPrinter&) {
             // The second printer appears as the pipe halts, so the count before the second
             // attempt finds two.
             t.host.When(kPipeHalted, [&t] { t.host.AddPrinter(PrinterNeedingUpdate()); });
         },
     .logged = "download: 2 printer(s) connected for the second leave attempt, printer left in download mode"},
    {.name = "UnpluggedBetweenTheCountAndTheOpen",
     .meanwhile =
         [](SecondLeaveTest& t, sim::SimulatedPrinter& p) {
             // The count's last pipe, then the printer goes before the open.
             t.host.When(kPipeHalted, [&t, &p] {
                 t.host.When([](const sim::TransferEntry& e) { return e.summary == "open PIPE01"; },
                             [&p] { p.Unplug(); });
             });
         },
     .logged = "download: reopen for the second leave attempt failed, lastError=100, printer left in download mode"},
    // Fresh pipes reach a printer that takes nothing either: the second leave
    // command waits out its bound too, and then the leave wait.
    {.name = "PrinterThatStopsTakingData",
     .logged = "download: channel reopened for the second leave attempt",
     .msAfterFirstAttempt = 18000 + kCommandTimeoutMs + 18000,
     .stopsReading = true,
     .message = "Error: Failed! Time out Error!\nPlease turn the printer OFF and then ON, and download again."},
};

TEST_P(SecondLeaveTest, StopExitLeavesOnFreshPipesOrLogsWhyNot)
{
    const SecondLeaveCase& c = GetParam();
    // A DATA2 long enough to have a 74th block.
    blocks.Set(133, MakeSRecordText(0x500000, std::size_t{128} * 1024, 0xBEB3, false));
    sim::SimulatedPrinter& printer = StartWith(PrinterNeedingUpdate());
    (c.stopsReading ? printer.scenario().faults.stopReadingInData : printer.scenario().faults.stallInData) = kInData2;
    // Watchers are armed after the faults are set and before the click.
    c.meanwhile(*this, printer);
    // Entries from before the click are left out of the index searches.
    const std::size_t runStart = host.record().entries().size();
    ClickDownload();

    EXPECT_EQ(NewMessageTexts(), std::vector<std::string>{c.message});
    // The data stops exactly at the trigger: 73 × 4096 = 299008 bytes, the 73 whole blocks before
    // the 74th.
    EXPECT_EQ(DataBytes(kDataKindData2), kInData2.afterBytes);
    EXPECT_FALSE(Sent("prepare DATA4"));
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(clock.Elapsed() - LoggedAt("download: leave command not written"), c.msAfterFirstAttempt);
    if (c.leftOnFreshPipes) {
        // The first attempt died on the halted pipe; the command came on a pipe
        // opened after it.
        const std::size_t halted = EntryIndex("write on PIPE00 failed at once", runStart);
        const std::size_t reopened = EntryIndex("open PIPE00", halted);
        const std::size_t left = EntryIndex("leave download mode", runStart);
        ASSERT_LT(left, host.record().entries().size());
        EXPECT_LT(halted, reopened);
        EXPECT_LT(reopened, left);
        const auto commands = Commands();
        // One leave command in the whole record: the first attempt never reached the printer.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "leave download mode"), 1);
        EXPECT_TRUE(Logged("download: leave command written"));
        EXPECT_EQ(printer.mode(), sim::PrinterMode::Normal);
        EXPECT_FALSE(dialog->state().inDownloadMode);
    } else {
        EXPECT_FALSE(Sent("leave download mode"));
        // No leave command got through, so the printer stays in download mode and the dialog's
        // state agrees.
        EXPECT_EQ(printer.mode(), sim::PrinterMode::Download);
        EXPECT_TRUE(dialog->state().inDownloadMode);
    }
    ExpectIdleAfterRun();
}

INSTANTIATE_TEST_SUITE_P(AfterAFailedLeave, SecondLeaveTest, ::testing::ValuesIn(kSecondLeaveCases), CaseName());

}  // namespace
}  // namespace korvel::testing
