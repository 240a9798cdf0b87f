// How a run of the command line ended: the result names of the JSON outcome
// and the exit statuses, one table, and the rule that picks the result from
// the messages the workflow showed.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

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

// The failure a message reports, by its string-table id; none for a message
// that reports no failure ("newest version", "Success!").
std::optional<RunResult> FailureOfMessage(int messageId);

struct RunFacts {
    bool checkPassed = false;
    bool downloadPressed = false;
    // A transfer was failed on the user's request.
    bool stopped = false;
    std::vector<int> messageIds = {};  // in the order shown
};

// The user's stop first, then the first message that reports a failure, then
// what the run achieved.
RunResult DecideResult(const RunFacts& facts);

}  // namespace korvel::cli
