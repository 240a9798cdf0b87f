/*
 * Checks the RunResult helpers. Each result must have a distinct name that ResultNamed maps back
 * to it. Exit statuses must be distinct, except that Updated and UpdateAvailable share 0. The
 * tests also fix which results EndedWell accepts for each flag value, and how DecideResult
 * combines a user stop with the last run's outcome. The loops walk kAll, so a result is covered
 * only once it is listed there.
 */
#include "cli/results/RunResult.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace korvel::cli {
namespace {

constexpr RunResult kAll[] = {
    RunResult::UpdateAvailable, RunResult::Updated,    RunResult::Failed,          RunResult::Usage,
    RunResult::UpToDate,        RunResult::NoPrinter,  RunResult::SeveralPrinters, RunResult::PrinterBusy,
    RunResult::NotCompatible,   RunResult::TimeOut,    RunResult::TransferFailed,  RunResult::LibraryMissing,
    RunResult::AlreadyRunning,  RunResult::SomeFailed, RunResult::Stopped,
};

TEST(RunResult, EveryResultHasItsOwnNameAndOnlySuccessSharesAStatus)
{
    std::set<std::string> names;
    std::set<int> statuses;
    for (const RunResult result : kAll) {
        // insert().second is false for a name already in the set, which catches two results
        // sharing a name; the next line then checks that the name parses back to the same result.
        EXPECT_TRUE(names.insert(std::string(ResultName(result))).second) << ResultName(result);
        EXPECT_EQ(ResultNamed(ResultName(result)), result) << ResultName(result);
        // Updated is kept out of the set because it shares status 0 with UpdateAvailable, which
        // comes first in kAll and is inserted.
        if (result != RunResult::Updated) {
            EXPECT_TRUE(statuses.insert(ExitStatus(result)).second) << ResultName(result);
        }
    }
    EXPECT_EQ(ExitStatus(RunResult::UpdateAvailable), 0);
    EXPECT_EQ(ExitStatus(RunResult::Updated), 0);
    EXPECT_EQ(ExitStatus(RunResult::Usage), 2);
    EXPECT_EQ(ExitStatus(RunResult::Stopped), 130);
    EXPECT_EQ(ExitStatus(RunResult::SomeFailed), 12);
    // A trailing space is enough to make the name unknown, so the lookup does not trim.
    EXPECT_EQ(ResultNamed("updated "), std::nullopt);
}

TEST(RunResult, APrinterOfABenchEndsWellUpdatedUpToDateOrWhenCheckingWithAnUpdate)
{
    for (const RunResult result : kAll) {
        const bool good = result == RunResult::Updated || result == RunResult::UpToDate;
        // With the flag true only Updated and UpToDate end well; with it false UpdateAvailable
        // ends well too.
        EXPECT_EQ(EndedWell(result, true), good) << ResultName(result);
        EXPECT_EQ(EndedWell(result, false), good || result == RunResult::UpdateAvailable) << ResultName(result);
    }
}

TEST(RunResult, EachOutcomeHasItsResultAndTheUsersStopWins)
{
    const struct {
        const char* name;
        bool stopped;
        std::optional<RunOutcome> lastRun;
        RunResult expected;
    } cases[] = {
        {"check passed", false, RunOutcome::UpdateAvailable, RunResult::UpdateAvailable},
        {"up to date", false, RunOutcome::UpToDate, RunResult::UpToDate},
        {"updated", false, RunOutcome::Updated, RunResult::Updated},
        {"no printer", false, RunOutcome::NoPrinter, RunResult::NoPrinter},
        {"several printers", false, RunOutcome::SeveralPrinters, RunResult::SeveralPrinters},
        {"busy", false, RunOutcome::PrinterBusy, RunResult::PrinterBusy},
        {"not compatible", false, RunOutcome::NotCompatible, RunResult::NotCompatible},
        {"time-out", false, RunOutcome::TimeOut, RunResult::TimeOut},
        {"transfer failed", false, RunOutcome::TransferFailed, RunResult::TransferFailed},
        {"failed", false, RunOutcome::Failed, RunResult::Failed},
        {"the user's stop wins over the failure it caused", true, RunOutcome::TransferFailed, RunResult::Stopped},
        {"a window that closed before its check", false, std::nullopt, RunResult::Failed},
    };
    for (const auto& c : cases) {
        RunReport report;
        if (c.lastRun) {
            report.outcome = *c.lastRun;
        }
        // A case without lastRun passes nullptr, as for a window that closed before its check, and
        // gets Failed; with stopped true the result is Stopped even though the outcome is
        // TransferFailed.
        EXPECT_EQ(DecideResult(c.stopped, c.lastRun ? &report : nullptr), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace korvel::cli
