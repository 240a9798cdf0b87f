// What a run reports when it ends: the outcome from the first message that
// reports a failure, else from what the run achieved; and the columns as the
// window shows them beside those the run found.
#include "WorkflowFixture.h"

#include "tests/support/CaseName.h"
#include "ui/StringTable.h"
#include "workflow/RunReport.h"

#include <gtest/gtest.h>

#include <optional>

namespace korvel::testing {
namespace {

using korvel::testing::PrintTo;

// Tests how a finished run is summed up. FailureOfMessage maps a message id to the failure outcome
// it reports, or to none for messages that are not failures. DecideOutcome takes the first failing
// message in a report's order. Failing that, it falls back to the run kind, the accepted flag and
// any success or newest-version message. The fixture tests install a LastReport as the run
// observer, so after StartTool and ClickDownload the most recent RunReport can be read; its shown
// holds the columns as the window displays them and kinds those the run found, and the two can
// differ.
TEST(RunOutcomeTest, EachFailureMessageMapsToItsOutcome)
{
    const struct {
        int messageId;
        // nullopt marks a message that reports no failure.
        std::optional<RunOutcome> failure;
    } cases[] = {
        {str::kNotConnected, RunOutcome::NoPrinter},
        {str::kTwoOrMorePrinters, RunOutcome::SeveralPrinters},
        {str::kUnderPrinting, RunOutcome::PrinterBusy},
        {str::kPrinterError, RunOutcome::PrinterBusy},
        {str::kNotCompatible, RunOutcome::NotCompatible},
        {str::kNotApplicable, RunOutcome::NotCompatible},
        {str::kTimeOut, RunOutcome::TimeOut},
        {str::kFailedVersionInformation, RunOutcome::TransferFailed},
        {str::kFailedDownloadAgain, RunOutcome::TransferFailed},
        {str::kFailedTurnOffOn, RunOutcome::TransferFailed},
        {str::kSettingError, RunOutcome::Failed},
        {str::kFirmwareFileMissing, RunOutcome::Failed},
        {str::kVersionChanged, RunOutcome::Failed},
        {str::kNewestVersion, std::nullopt},
        {str::kSuccess, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureOfMessage(c.messageId), c.failure) << c.messageId;
    }
}

TEST(RunOutcomeTest, TheFirstFailureDecidesThenWhatTheRunAchieved)
{
    // Builds a report with only kind, accepted and message ids set; captions and texts stay empty
    // because the outcome is expected from ids alone.
    const auto report = [](RunKind kind, bool accepted, const std::vector<int>& ids) {
        RunReport built{.kind = kind};
        built.accepted = accepted;
        for (const int id : ids) {
            built.messages.push_back({.id = id, .caption = {}, .text = {}});
        }
        return built;
    };
    // Worked cases: a download with kTimeOut then kFailedDownloadAgain gives TimeOut, the first of
    // the two. A check accepted with no message gives UpdateAvailable, while one not accepted with
    // no message gives Failed.
    const struct {
        const char* name;
        RunReport report;
        RunOutcome expected;
    } cases[] = {
        {"check passed", report(RunKind::Check, true, {}), RunOutcome::UpdateAvailable},
        {"check found the newest version", report(RunKind::Check, true, {str::kNewestVersion}), RunOutcome::UpToDate},
        {"no printer", report(RunKind::Check, false, {str::kNotConnected}), RunOutcome::NoPrinter},
        {"a check that ended without a word", report(RunKind::Check, false, {}), RunOutcome::Failed},
        {"updated", report(RunKind::Download, false, {str::kSuccess}), RunOutcome::Updated},
        {"up to date in download mode", report(RunKind::Download, false, {str::kNewestVersion}), RunOutcome::UpToDate},
        {"the first failure counts", report(RunKind::Download, false, {str::kTimeOut, str::kFailedDownloadAgain}),
         RunOutcome::TimeOut},
        {"a failed leave before Success!", report(RunKind::Download, false, {str::kFailedDownloadAgain, str::kSuccess}),
         RunOutcome::TransferFailed},
        {"a download that says nothing did not succeed", report(RunKind::Download, false, {}), RunOutcome::Failed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecideOutcome(c.report), c.expected) << c.name;
    }
}

class LastReport final : public RunObserver {
public:
    // Each run's end replaces the copy, so assertions see the run that ended last.
    void RunEnded(const RunReport& report) override { last = report; }
    RunReport last;
};

class RunReportTest : public WorkflowFixture {
public:
    void SetUp() override
    {
        WorkflowFixture::SetUp();
        // Set before StartTool so the check run at start-up is reported too.
        runObserver = &reports;
    }

    LastReport reports;
};

TEST_F(RunReportTest, AcceptedCheckAndUpdateReportTheirOutcomeAndTheColumnsShown)
{
    host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    // shown[0] is the DATA1 row.
    EXPECT_TRUE(reports.last.accepted);
    EXPECT_EQ(reports.last.outcome, RunOutcome::UpdateAvailable);
    EXPECT_EQ(reports.last.shown[0].packageVersion, "450F12");
    EXPECT_EQ(reports.last.shown[0].beforeVersion, "450C12");

    // The download is a second run and overwrites reports.last.
    ClickDownload();

    EXPECT_EQ(reports.last.kind, RunKind::Download);
    EXPECT_EQ(reports.last.outcome, RunOutcome::Updated);
    EXPECT_EQ(reports.last.shown[0].afterVersion, "450F12");
    EXPECT_EQ(reports.last.shown[0].afterChecksum, "6CA8");
}

TEST_F(RunReportTest, CheckThatRefusesThePrinterShowsNoPackageColumns)
{
    sim::PrinterScenario printing;
    printing.printing = true;
    host.AddPrinter(printing);
    StartTool();

    EXPECT_FALSE(reports.last.accepted);
    EXPECT_EQ(reports.last.outcome, RunOutcome::PrinterBusy);
    EXPECT_EQ(reports.last.shown[0].packageVersion, "") << "the window shows no package before a check passed";
    EXPECT_EQ(reports.last.kinds[0].packageVersion, "450F12") << "the run still knows the package";
}

// The download clears the columns and shows them again at its version read:
// a read that fails leaves the window showing what the check had found.
TEST_F(RunReportTest, VersionReadThatFailsInDownloadModeLeavesTheShownColumnsAsTheyWere)
{
    sim::SimulatedPrinter& printer = host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    // Once the enter-download-mode command is recorded, the printer stops answering. The version
    // read in download mode then fails, while the check before it had succeeded.
    host.When([](const sim::TransferEntry& entry) { return entry.summary.rfind("enter download mode", 0) == 0; },
              [&printer] { printer.scenario().faults.neverAnswer = true; });

    ClickDownload();

    EXPECT_EQ(reports.last.outcome, RunOutcome::TransferFailed);
    EXPECT_EQ(reports.last.shown[0].beforeVersion, "450C12");
    // kinds was cleared by the download and never refilled, while shown keeps the check's 450C12.
    EXPECT_EQ(reports.last.kinds[0].beforeVersion, "");
}

}  // namespace
}  // namespace korvel::testing
