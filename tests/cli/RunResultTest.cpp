#include "cli/RunResult.h"

#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace korvel::cli {
namespace {

constexpr RunResult kAll[] = {
    RunResult::UpdateAvailable, RunResult::Updated,   RunResult::Failed,          RunResult::Usage,
    RunResult::UpToDate,        RunResult::NoPrinter, RunResult::SeveralPrinters, RunResult::PrinterBusy,
    RunResult::NotCompatible,   RunResult::TimeOut,   RunResult::TransferFailed,  RunResult::LibraryMissing,
    RunResult::AlreadyRunning,  RunResult::Stopped,
};

TEST(RunResult, EveryResultHasItsOwnNameAndOnlySuccessSharesAStatus)
{
    std::set<std::string> names;
    std::set<int> statuses;
    for (const RunResult result : kAll) {
        EXPECT_TRUE(names.insert(std::string(ResultName(result))).second) << ResultName(result);
        if (result != RunResult::Updated) {
            EXPECT_TRUE(statuses.insert(ExitStatus(result)).second) << ResultName(result);
        }
    }
    EXPECT_EQ(ExitStatus(RunResult::UpdateAvailable), 0);
    EXPECT_EQ(ExitStatus(RunResult::Updated), 0);
    EXPECT_EQ(ExitStatus(RunResult::Usage), 2);
    EXPECT_EQ(ExitStatus(RunResult::Stopped), 130);
}

TEST(RunResult, EachFailureMessageMapsToItsResult)
{
    const struct {
        int messageId;
        std::optional<RunResult> failure;
    } cases[] = {
        {str::kNotConnected, RunResult::NoPrinter},
        {str::kTwoOrMorePrinters, RunResult::SeveralPrinters},
        {str::kUnderPrinting, RunResult::PrinterBusy},
        {str::kPrinterError, RunResult::PrinterBusy},
        {str::kNotCompatible, RunResult::NotCompatible},
        {str::kNotApplicable, RunResult::NotCompatible},
        {str::kTimeOut, RunResult::TimeOut},
        {str::kFailedVersionInformation, RunResult::TransferFailed},
        {str::kFailedDownloadAgain, RunResult::TransferFailed},
        {str::kFailedTurnOffOn, RunResult::TransferFailed},
        {str::kSettingError, RunResult::Failed},
        {str::kFirmwareFileMissing, RunResult::Failed},
        {str::kVersionChanged, RunResult::Failed},
        {str::kNewestVersion, std::nullopt},
        {str::kSuccess, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureOfMessage(c.messageId), c.failure) << c.messageId;
    }
}

TEST(RunResult, TheRunsResultComesFromTheStopTheFirstFailureOrWhatWasAchieved)
{
    const struct {
        const char* name;
        RunFacts facts;
        RunResult expected;
    } cases[] = {
        {"check passed", {.checkPassed = true}, RunResult::UpdateAvailable},
        {"check found the newest version",
         {.checkPassed = true, .messageIds = {str::kNewestVersion}},
         RunResult::UpToDate},
        {"no printer", {.messageIds = {str::kNotConnected}}, RunResult::NoPrinter},
        {"updated", {.checkPassed = true, .downloadPressed = true, .messageIds = {str::kSuccess}}, RunResult::Updated},
        {"download found it up to date in download mode",
         {.checkPassed = true, .downloadPressed = true, .messageIds = {str::kNewestVersion}},
         RunResult::UpToDate},
        {"the first failure counts",
         {.checkPassed = true, .downloadPressed = true, .messageIds = {str::kTimeOut, str::kFailedDownloadAgain}},
         RunResult::TimeOut},
        {"a download that says nothing did not succeed",
         {.checkPassed = true, .downloadPressed = true},
         RunResult::Failed},
        {"the user's stop wins over the failure it caused",
         {.checkPassed = true, .downloadPressed = true, .stopped = true, .messageIds = {str::kFailedDownloadAgain}},
         RunResult::Stopped},
        {"a window that closed without a word", {}, RunResult::Failed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecideResult(c.facts), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace korvel::cli
