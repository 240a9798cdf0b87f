// The check that runs when the window appears: every way it can refuse the
// printer, and what the user sees when it accepts one.
#include "WorkflowFixture.h"
#include "tests/support/CaseName.h"
#include "ui/StringTable.h"

#include <functional>

namespace korvel::testing {
namespace {

using korvel::testing::PrintTo;

struct CheckCase {
    std::string name;
    std::function<void(WorkflowFixture&)> arrange;
    std::vector<std::string> messages;  // "caption: text"
    bool windowClosed;
};

class PrinterCheckTest : public WorkflowFixture, public ::testing::WithParamInterface<CheckCase> {};

// Starts from the printer that needs an update and changes only its type letter and unit number,
// so the identity cases differ in nothing else; for example, 'A' with "601002" is refused while
// 'E' with the same unit is accepted.
sim::PrinterScenario WithIdentity(char typeLetter, const std::string& unit)
{
    sim::PrinterScenario scenario = PrinterNeedingUpdate();
    scenario.typeLetter = typeLetter;
    scenario.unitNumber = unit;
    return scenario;
}

// Captures a copy of the scenario, and the printer is attached only when the case's arrange step
// runs.
std::function<void(WorkflowFixture&)> Printer(const sim::PrinterScenario& scenario)
{
    return [scenario](WorkflowFixture& f) { f.host.AddPrinter(scenario); };
}

// Applies the change to a fresh PrinterNeedingUpdate() each time arrange runs, so no case sees
// another case's edits.
std::function<void(WorkflowFixture&)> Printer(const std::function<void(sim::PrinterScenario&)>& change)
{
    return [change](WorkflowFixture& f) {
        sim::PrinterScenario scenario = PrinterNeedingUpdate();
        change(scenario);
        f.host.AddPrinter(scenario);
    };
}

// The printer's own DATA1 and DATA2 versions are echoed back, each with its checksum as four
// upper-case hex digits: firmware[0] = {"450F12", 0x6CA8} shows as "DATA1(M) : 450F12 / 6CA8".
const std::string kNotApplicable =
    "Version Check: This program is not applicable on this printer.\nDATA1(M) : 450F12 / 6CA8\nDATA2(T) : 452B11 / 9C41"
    + kRestart;

// An entry with no messages and an open window is a printer the check accepts; every refusal both
// shows a message and closes the window.
const std::vector<CheckCase> kCheckCases = {
    {"NoPrinter", [](WorkflowFixture&) {}, {"Error: " + kNotConnected + kRestart}, true},
    {"TwoPrinters",
     [](WorkflowFixture& f) {
         // Both printers are identical and usable, so the refusal comes from the count alone.
         f.host.AddPrinter(PrinterNeedingUpdate());
         f.host.AddPrinter(PrinterNeedingUpdate());
     },
     {"Error: Two or more printers are connected.\nPlease connect only one printer." + kRestart},
     true},
    {"StateReplyCutShort",
     Printer([](sim::PrinterScenario& s) { s.faults.shortReplySize = 20; }),
     {"Error: Failed!\nPlease turn the printer OFF and then ON," + kRestart},
     true},
    {"OtherModel",
     Printer([](sim::PrinterScenario& s) { s.modelCode = 0x5E; }),
     {"Error: " + kNotConnected + kRestart},
     true},
    {"ExcludedUnitOfTypeA",
     Printer(WithIdentity('A', "601002")),
     {"Error: This Firmware is not compatible with this printer."},
     true},
    {"SameUnitOfTypeE", Printer(WithIdentity('E', "601002")), {}, false},
    {"ExcludedUnitOfTypeE",
     Printer(WithIdentity('E', "601617")),
     {"Error: This Firmware is not compatible with this printer."},
     true},
    {"TypeB",
     Printer(WithIdentity('B', "601001")),
     {"Error: This Firmware is not compatible with this printer."},
     true},
    {"UnitNotAllDigits",
     Printer(WithIdentity('A', "60100X")),
     {"Error: This Firmware is not compatible with this printer."},
     true},
    {"PrinterError",
     Printer([](sim::PrinterScenario& s) { s.errorCode = 0x0102; }),
     {"Error: Printer Error.\nPlease remove an error." + kRestart},
     true},
    {"PrinterErrorInSalesMode",
     [](WorkflowFixture& f) {
         // With the sales file present, a printer error no longer stops the check, unlike
         // PrintingInSalesMode below, which is still refused.
         f.salesFile = true;
         sim::PrinterScenario scenario = PrinterNeedingUpdate();
         scenario.errorCode = 0x0102;
         f.host.AddPrinter(scenario);
     },
     {},
     false},
    {"Printing",
     Printer([](sim::PrinterScenario& s) { s.printing = true; }),
     {"Error: It is under printing.\nPlease end printing." + kRestart},
     true},
    {"ErrorWhilePrintingReportsPrinting",
     Printer([](sim::PrinterScenario& s) {
         // Printing and an error together yield only the printing message, so printing is reported
         // in preference to the error.
         s.printing = true;
         s.errorCode = 1;
     }),
     {"Error: It is under printing.\nPlease end printing." + kRestart},
     true},
    {"PrintingInSalesMode",
     [](WorkflowFixture& f) {
         f.salesFile = true;
         sim::PrinterScenario scenario = PrinterNeedingUpdate();
         scenario.printing = true;
         f.host.AddPrinter(scenario);
     },
     {"Error: It is under printing.\nPlease end printing." + kRestart},
     true},
    {"VersionReplyUnreadable",
     [](WorkflowFixture& f) {
         // The version request is still sent under -frcdlm, so a bad version reply fails even a
         // forced download.
         f.arguments = ArgumentVector({"korvel-update", "-frcdlm"});
         sim::PrinterScenario scenario = PrinterNeedingUpdate();
         scenario.faults.badReplyHeader = true;
         f.host.AddPrinter(scenario);
     },
     {"Error: Failed Version Information!\nPlease turn the printer OFF and then ON." + kRestart},
     true},
    {"VersionReplyNeverComes",
     [](WorkflowFixture& f) {
         f.arguments = ArgumentVector({"korvel-update", "-frcdlm"});
         sim::PrinterScenario scenario = PrinterNeedingUpdate();
         scenario.faults.neverAnswer = true;
         f.host.AddPrinter(scenario);
     },
     {"Error: Failed Version Information!\nPlease turn the printer OFF and then ON." + kRestart},
     true},
    {"Data2MatchesNoEntry",
     Printer([](sim::PrinterScenario& s) {
         // Setting DATA1 and DATA2 to these versions makes the printer match no table entry, and
         // the message in kNotApplicable repeats exactly these values.
         s.firmware[0] = {"450F12", 0x6CA8};
         s.firmware[1] = {"452B11", 0x9C41};
     }),
     {kNotApplicable},
     true},
    {"ThirdEntry", Printer(PrinterNeedingUpdate()), {}, false},
    {"EntryWithWildcardSixthCharacter",
     [](WorkflowFixture& f) {
         // The printer's "450A19" differs from the entry's "450A10" only in the sixth character,
         // and the printer is still accepted.
         f.table.sets[0].entries[0] = "450A10,452B11";
         sim::PrinterScenario scenario = PrinterNeedingUpdate();
         scenario.firmware[0] = {"450A19", 0x1234};
         f.host.AddPrinter(scenario);
     },
     {},
     false},
    {"UpToDate", Printer(PrinterUpToDate()), {"Version Check: DATA in the printer is the newest version."}, false},
    {"MatchingVersionsButDamagedData",
     [](WorkflowFixture& f) {
         // The versions match the newest ones, but the changed DATA2 checksum suppresses the
         // "newest version" message and leaves the printer open for download.
         sim::PrinterScenario scenario = PrinterUpToDate();
         scenario.firmware[1].checksum = 0x1111;
         f.host.AddPrinter(scenario);
     },
     {},
     false},
    {"ForcedOnUnknownFirmware",
     [](WorkflowFixture& f) {
         // An extra argument after -frcdlm does not cancel forced mode; the unknown firmware and
         // the printing flag are both passed over.
         f.arguments = ArgumentVector({"korvel-update", "-frcdlm", "ignored"});
         sim::PrinterScenario scenario = PrinterNeedingUpdate();
         scenario.firmware[0] = {"999999", 0x0001};
         scenario.printing = true;  // not looked at: no identification
         f.host.AddPrinter(scenario);
     },
     {},
     false},
    {"ForcedOnUpToDatePrinter",
     [](WorkflowFixture& f) {
         f.arguments = ArgumentVector({"korvel-update", "-frcdlm"});
         f.host.AddPrinter(PrinterUpToDate());
     },
     {},
     false},
};

// Each message must belong to the main window, carry a Warning icon exactly when its caption is
// "Error", and start with the same 20 characters as the string its id loads. The Download button
// must be enabled exactly when the window stays open.
TEST_P(PrinterCheckTest, ShowsWhatTheUserMustKnow)
{
    GetParam().arrange(*this);
    StartTool();
    EXPECT_EQ(MessageTexts(), GetParam().messages);
    EXPECT_EQ(WindowClosed(), GetParam().windowClosed);
    EXPECT_EQ(toolkit.IsControlEnabled(ctl::kDownloadButton), !GetParam().windowClosed);
    for (const auto& message : toolkit.messages) {
        EXPECT_EQ(message.owner, MessageOwner::MainWindow);
        EXPECT_EQ(message.icon, message.caption == "Error" ? MessageIcon::Warning : MessageIcon::Information);
        // The id names the main text, which front ends rely on.
        EXPECT_EQ(message.text.substr(0, 20), LoadString(message.id).substr(0, 20)) << message.id;
    }
    // Checked on every path, refusals included, so each early exit must still close the printer
    // pipe.
    EXPECT_EQ(host.openHandleCount(), 0U) << "the check left a pipe open";
    EXPECT_TRUE(host.protocolErrors().empty()) << host.record().ErrorSummary();
}

// Each entry of kCheckCases runs as a separate instance of the test above.
INSTANTIATE_TEST_SUITE_P(Scenarios, PrinterCheckTest, ::testing::ValuesIn(kCheckCases), CaseName());

TEST_F(WorkflowFixture, AcceptedPrinterFillsBothColumnsAndFocusesDownload)
{
    host.AddPrinter(PrinterNeedingUpdate());
    StartTool();

    // Set 1 is selected for this printer; NotApplicablePrinterLeavesBeforeColumnsEmpty shows that
    // a printer no set fits leaves activeSet at 0.
    EXPECT_EQ(dialog->state().activeSet, 1);
    EXPECT_TRUE(ColumnShows(toolkit, Column::Package, {{{"450F12", ""}, {"452C11", ""}, {}, {"454F11", ""}}}))
        << "the package's checksums are never shown";
    // Set 1 does not carry DATA3: its "Before" fields stay empty.
    EXPECT_TRUE(ColumnShows(toolkit, Column::Before, kShownNeedingUpdate));
    EXPECT_TRUE(ColumnShows(toolkit, Column::After, kEmptyColumn));
    EXPECT_TRUE(toolkit.IsControlEnabled(ctl::kDownloadButton));
    EXPECT_EQ(toolkit.focusedControl, ctl::kDownloadButton);
    // The unit number is stored only by identification, so
    // ForcedDownloadSkipsIdentificationAndComparison expects it to stay empty.
    EXPECT_EQ(dialog->state().lastUnitNumber, "601001");
    // Expected checksums are kept as hex text, not numbers.
    EXPECT_EQ(dialog->state().expectedChecksum[1], "BEB3");
}

TEST_F(WorkflowFixture, DownloadStaysDisabledWhileThePrinterIsContacted)
{
    host.AddPrinter(PrinterNeedingUpdate());
    bool enabledDuringCheck = true;
    // The predicate matches every transfer entry, so the flag ends up holding the button state at
    // the last transfer; its initial true makes the test fail if no transfer happens at all.
    host.When([](const sim::TransferEntry&) { return true; },
              [&] { enabledDuringCheck = toolkit.IsControlEnabled(ctl::kDownloadButton); });
    StartTool();
    EXPECT_FALSE(enabledDuringCheck);
}

TEST_F(WorkflowFixture, NotApplicablePrinterLeavesBeforeColumnsEmpty)
{
    sim::PrinterScenario scenario = PrinterNeedingUpdate();
    // Changing only DATA1 is enough for no set to match.
    scenario.firmware[0] = {"450F12", 0x6CA8};
    host.AddPrinter(scenario);
    StartTool();
    EXPECT_EQ(dialog->state().activeSet, 0);
    EXPECT_TRUE(ColumnShows(toolkit, Column::Before, kEmptyColumn));
}

TEST_F(WorkflowFixture, ForcedDownloadSkipsIdentificationAndComparison)
{
    arguments = ArgumentVector({"korvel-update", "-frcdlm"});
    sim::PrinterScenario scenario = PrinterUpToDate();
    // The changed model code would fail identification, so this printer is accepted only because
    // that step is skipped; the version request is the only command sent.
    scenario.modelCode = 0x11;
    host.AddPrinter(scenario);
    StartTool();

    EXPECT_TRUE(dialog->state().forcedDownload);
    EXPECT_EQ(dialog->state().activeSet, 1);
    EXPECT_EQ(dialog->state().lastUnitNumber, "");
    EXPECT_TRUE(ColumnShows(toolkit, Column::Before, kShownUpToDate));
    EXPECT_EQ(HostCommandSummaries(), std::vector<std::string>{"version request"});
}

TEST_F(WorkflowFixture, SettingsThatFailValidationEndTheProgramBeforeAnyPrinterIsContacted)
{
    // A five-character version fails settings validation, and the empty record shows that the
    // printer was never contacted.
    table.sets[0].version[0] = "450F1";
    host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Error: Failed!\nThere is some error in the setting file."});
    EXPECT_TRUE(WindowClosed());
    EXPECT_TRUE(host.record().entries().empty());
}

TEST_F(WorkflowFixture, CheckIsPostedOnlyOnTheFirstShow)
{
    host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    const std::size_t transfers = host.record().entries().size();
    // A second show followed by delivery of posted work must queue nothing and add no transfers.
    dialog->OnShowWindow();
    toolkit.DeliverPosted();
    EXPECT_TRUE(toolkit.posted.empty());
    EXPECT_EQ(host.record().entries().size(), transfers);
}

TEST_F(WorkflowFixture, AboutBoxOpensForTheWholeSystemCommandRange)
{
    host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    // Of the 48 ids from 0 to 47, exactly 16 open the about box.
    for (unsigned id = 0; id < 48; ++id) {
        dialog->OnSysCommand(id);
    }
    EXPECT_EQ(toolkit.aboutBoxes, 16);
    // The about text carries the package's DATA2 version, the same value the Package column shows.
    EXPECT_NE(toolkit.aboutDetail.find("DATA2(T) 452C11"), std::string::npos);
}

}  // namespace
}  // namespace korvel::testing
