// How a run of the command line ended: the result names of the JSON outcome
// and the exit statuses, one table, and the rule that picks the result from
// the workflow's report and what only the command line knows.
#pragma once

#include "workflow/RunReport.h"

#include <optional>
#include <string_view>

namespace korvel::cli {

enum class RunResult {
    UpdateAvailable,
    Updated,
    Failed,
    Usage,
    UpToDate,
    NoPrinter,
    SeveralPrinters,
    PrinterBusy,
    NotCompatible,
    TimeOut,
    TransferFailed,
    LibraryMissing,
    AlreadyRunning,
    SomeFailed,  // --all: not every printer ended well
    Stopped,
};

int ExitStatus(RunResult result);
// The result's name in the JSON outcome, e.g. "no-printer".
std::string_view ResultName(RunResult result);

// The result of a JSON outcome's name; none for a name not in the table.
std::optional<RunResult> ResultNamed(std::string_view name);

// --all: a printer's run ended as it should: updated, up to date, or (a check)
// with an update available.
bool EndedWell(RunResult result, bool download);

// The result that stands for the workflow's outcome.
RunResult ResultOf(RunOutcome outcome);

// The user's stop first (stopped: a transfer was failed on the user's
// request), then how the last run ended; a failure when no run ended (the
// window closed before its check).
RunResult DecideResult(bool stopped, const RunReport* lastRun);

}  // namespace korvel::cli
