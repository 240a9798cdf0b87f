/*
 * One constant table ties each RunResult to its exit status, its JSON name and, where one exists,
 * the workflow outcome it stands for, and every function here is a linear search of that table by
 * one column. ExitStatus and ResultName expect the result to have a row; ResultNamed and ResultOf
 * handle a miss. DecideResult puts the user's stop ahead of the last run's outcome, then turns
 * that outcome into a result through ResultOf.
 */
#include "cli/results/RunResult.h"

#include "ui/TranslateNoop.h"

#include <algorithm>
#include <array>
#include <optional>

namespace korvel::cli {
namespace {

struct ResultRow {
    RunResult result;
    // Statuses need not be unique: UpdateAvailable and Updated both give 0, so a status alone
    // cannot tell them apart.
    int status;
    std::string_view name;
    // The workflow's outcome it stands for; none for what only a front end knows.
    std::optional<RunOutcome> outcome;
};

// The exit statuses that scripts rely on; README "Command line" lists them.
// The names stay as they are for scripts; a person's table shows them translated.
constexpr std::array<ResultRow, 15> kResults{{
    {RunResult::UpdateAvailable, 0, KORVEL_TRANSLATE_NOOP("CommandLine", "update-available"),
     RunOutcome::UpdateAvailable},
    {RunResult::Updated, 0, KORVEL_TRANSLATE_NOOP("CommandLine", "updated"), RunOutcome::Updated},
    {RunResult::Failed, 1, KORVEL_TRANSLATE_NOOP("CommandLine", "failed"), RunOutcome::Failed},
    {RunResult::Usage, 2, KORVEL_TRANSLATE_NOOP("CommandLine", "usage"), std::nullopt},
    {RunResult::UpToDate, 3, KORVEL_TRANSLATE_NOOP("CommandLine", "up-to-date"), RunOutcome::UpToDate},
    {RunResult::NoPrinter, 4, KORVEL_TRANSLATE_NOOP("CommandLine", "no-printer"), RunOutcome::NoPrinter},
    {RunResult::SeveralPrinters, 5, KORVEL_TRANSLATE_NOOP("CommandLine", "several-printers"),
     RunOutcome::SeveralPrinters},
    {RunResult::PrinterBusy, 6, KORVEL_TRANSLATE_NOOP("CommandLine", "printer-busy"), RunOutcome::PrinterBusy},
    {RunResult::NotCompatible, 7, KORVEL_TRANSLATE_NOOP("CommandLine", "not-compatible"), RunOutcome::NotCompatible},
    {RunResult::TimeOut, 8, KORVEL_TRANSLATE_NOOP("CommandLine", "time-out"), RunOutcome::TimeOut},
    {RunResult::TransferFailed, 9, KORVEL_TRANSLATE_NOOP("CommandLine", "transfer-failed"), RunOutcome::TransferFailed},
    {RunResult::LibraryMissing, 10, KORVEL_TRANSLATE_NOOP("CommandLine", "library-missing"), std::nullopt},
    {RunResult::AlreadyRunning, 11, KORVEL_TRANSLATE_NOOP("CommandLine", "already-running"), std::nullopt},
    {RunResult::SomeFailed, 12, KORVEL_TRANSLATE_NOOP("CommandLine", "some-failed"), std::nullopt},
    // As a shell reports a program ended by Ctrl-C.
    {RunResult::Stopped, 130, KORVEL_TRANSLATE_NOOP("CommandLine", "stopped"), std::nullopt},
}};

// The returned row is dereferenced unchecked, so each RunResult needs a row; the table's 15 rows
// match the enum's 15 values.
const ResultRow& Row(RunResult result)
{
    return *std::find_if(kResults.begin(), kResults.end(),
                         [result](const ResultRow& row) { return row.result == result; });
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

// The comparison is exact and uses the untranslated name: "no-printer" gives NoPrinter, while
// "No-Printer" or a translated name gives nothing.
std::optional<RunResult> ResultNamed(std::string_view name)
{
    const auto* const row = std::find_if(kResults.begin(), kResults.end(),
                                         [name](const ResultRow& candidate) { return candidate.name == name; });
    return row != kResults.end() ? std::optional(row->result) : std::nullopt;
}

// With download set, UpdateAvailable means the update did not happen, so it does not count: a
// check run ending update-available ends well, a --download run ending the same way does not.
bool EndedWell(RunResult result, bool download)
{
    return result == RunResult::Updated || result == RunResult::UpToDate
           || (!download && result == RunResult::UpdateAvailable);
}

RunResult ResultOf(RunOutcome outcome)
{
    // A row whose outcome is empty never equals a RunOutcome, so Usage, Stopped and the other
    // front-end-only results are never picked here.
    const auto* const row = std::find_if(kResults.begin(), kResults.end(), [outcome](const ResultRow& candidate) {
        return candidate.outcome == outcome;
    });
    // An outcome with no row maps to Failed.
    return row != kResults.end() ? row->result : RunResult::Failed;
}

RunResult DecideResult(bool stopped, const RunReport* lastRun)
{
    // A stop wins even when the last run had already ended, say, Updated.
    if (stopped) {
        return RunResult::Stopped;
    }
    return lastRun != nullptr ? ResultOf(lastRun->outcome) : RunResult::Failed;
}

}  // namespace korvel::cli
