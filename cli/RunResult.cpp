/*
 * Keeps one table from each result to its exit status and name, and decides a run's result from
 * whether it was stopped, the message ids it showed, and whether the check passed and Download was
 * pressed.
 */
#include "cli/RunResult.h"

#include "ui/StringTable.h"

#include <algorithm>
#include <array>

namespace korvel::cli {
namespace {

struct ResultRow {
    RunResult result;
    int status;
    std::string_view name;
};

// The exit statuses that scripts rely on; README "Command line" lists them.
constexpr std::array<ResultRow, 14> kResults{{
    {RunResult::UpdateAvailable, 0, "update-available"},
    {RunResult::Updated, 0, "updated"},
    {RunResult::Failed, 1, "failed"},
    {RunResult::Usage, 2, "usage"},
    {RunResult::UpToDate, 3, "up-to-date"},
    {RunResult::NoPrinter, 4, "no-printer"},
    {RunResult::SeveralPrinters, 5, "several-printers"},
    {RunResult::PrinterBusy, 6, "printer-busy"},
    {RunResult::NotCompatible, 7, "not-compatible"},
    {RunResult::TimeOut, 8, "time-out"},
    {RunResult::TransferFailed, 9, "transfer-failed"},
    {RunResult::LibraryMissing, 10, "library-missing"},
    {RunResult::AlreadyRunning, 11, "already-running"},
    // As a shell reports a program ended by Ctrl-C.
    {RunResult::Stopped, 130, "stopped"},
}};

const ResultRow& Row(RunResult result)
{
    // A linear search that expects every result to have a row in the table.
    return *std::find_if(kResults.begin(), kResults.end(),
                         [result](const ResultRow& row) { return row.result == result; });
}

bool Contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

int ExitStatus(RunResult result)
{
    return Row(result).status;
}

std::string_view ResultName(RunResult result)
{
    return Row(result).name;
}

// Maps a shown message to the failure it stands for; the two success messages map to none.
std::optional<RunResult> FailureOfMessage(int messageId)
{
    switch (messageId) {
    case str::kNotConnected:
        return RunResult::NoPrinter;
    case str::kTwoOrMorePrinters:
        return RunResult::SeveralPrinters;
    case str::kUnderPrinting:
    case str::kPrinterError:
    case str::kMenuDisplayed:
        return RunResult::PrinterBusy;
    case str::kNotApplicable:
    case str::kNotCompatible:
        return RunResult::NotCompatible;
    case str::kTimeOut:
        return RunResult::TimeOut;
    case str::kFailedVersionInformation:
    case str::kFailedDownloadAgain:
    case str::kFailedTurnOffOn:
        return RunResult::TransferFailed;
    case str::kNewestVersion:
    case str::kSuccess:
        return std::nullopt;
    // Any id not listed above, including a new one, counts as a failure.
    default:
        // The settings, the firmware files, a changed version set, and
        // anything new: a failure the message itself explains.
        return RunResult::Failed;
    }
}

// Order matters: a stop wins over everything, then the first failure message in the order shown.
// With [kNewestVersion, kTimeOut], kNewestVersion maps to none and kTimeOut gives TimeOut, not
// UpToDate.
RunResult DecideResult(const RunFacts& facts)
{
    if (facts.stopped) {
        return RunResult::Stopped;
    }
    for (const int id : facts.messageIds) {
        if (const auto failure = FailureOfMessage(id)) {
            return *failure;
        }
    }
    if (Contains(facts.messageIds, str::kNewestVersion)) {
        return RunResult::UpToDate;
    }
    if (facts.downloadPressed) {
        // A pressed Download counts as Updated only when the success message was shown.
        return Contains(facts.messageIds, str::kSuccess) ? RunResult::Updated : RunResult::Failed;
    }
    return facts.checkPassed ? RunResult::UpdateAvailable : RunResult::Failed;
}

}  // namespace korvel::cli
