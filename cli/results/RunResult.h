// How a run of the command line ended: the result names of the JSON outcome
// and the exit statuses, one table, and the rule that picks the result from
// the workflow's report and what only the command line knows.
#pragma once

#include "workflow/RunReport.h"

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
    Stopped,
};

int ExitStatus(RunResult result);
// The result's name in the JSON outcome, e.g. "no-printer".
std::string_view ResultName(RunResult result);

// The result that stands for the workflow's outcome.
RunResult ResultOf(RunOutcome outcome);

// The user's stop first (stopped: a transfer was failed on the user's
// request), then how the last run ended; a failure when no run ended (the
// window closed before its check).
RunResult DecideResult(bool stopped, const RunReport* lastRun);

}  // namespace korvel::cli
