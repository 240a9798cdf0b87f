/*
 * Turns the messages a run showed into its outcome and passes the finished report to observers.
 * DecideOutcome scans the messages in the order they were shown, so the first failing one decides
 * even when a later one says Success. Only when none fails do the newest-version message, the
 * success message and the accepted flag settle it. NoRunObserver hands out one shared observer
 * that ignores every report.
 */
#include "workflow/RunReport.h"

#include "ui/StringTable.h"

#include <algorithm>

namespace korvel {
namespace {

class NoObserver final : public RunObserver {
public:
    void RunEnded(const RunReport& /*report*/) override {}
};

bool Shown(const RunReport& report, int messageId)
{
    return std::any_of(report.messages.begin(), report.messages.end(),
                       [messageId](const RunMessage& message) { return message.id == messageId; });
}

}  // namespace

// A function-local static, so every caller gets the same instance, built on first use.
RunObserver& NoRunObserver()
{
    static NoObserver none;
    return none;
}

void RunObservers::RunEnded(const RunReport& report)
{
    for (RunObserver* observer : observers_) {
        observer->RunEnded(report);
    }
}

std::optional<RunOutcome> FailureOfMessage(int messageId)
{
    switch (messageId) {
    case str::kNotConnected:
        return RunOutcome::NoPrinter;
    case str::kTwoOrMorePrinters:
        return RunOutcome::SeveralPrinters;
    case str::kUnderPrinting:
    case str::kPrinterError:
    case str::kMenuDisplayed:
        return RunOutcome::PrinterBusy;
    case str::kNotApplicable:
    case str::kNotCompatible:
        return RunOutcome::NotCompatible;
    case str::kTimeOut:
        return RunOutcome::TimeOut;
    case str::kFailedVersionInformation:
    case str::kFailedDownloadAgain:
    case str::kFailedTurnOffOn:
        return RunOutcome::TransferFailed;
    case str::kNewestVersion:
    case str::kSuccess:
        return std::nullopt;
    default:
        // The settings, the firmware files, a changed version set, and
        // anything new: a failure the message itself explains.
        return RunOutcome::Failed;
    }
}

// Example: a download that showed kTimeOut and then kSuccess ends TimeOut, and a download with no
// messages at all ends Failed.
RunOutcome DecideOutcome(const RunReport& report)
{
    for (const RunMessage& message : report.messages) {
        if (const auto failure = FailureOfMessage(message.id)) {
            return *failure;
        }
    }
    if (Shown(report, str::kNewestVersion)) {
        return RunOutcome::UpToDate;
    }
    if (report.kind == RunKind::Download) {
        return Shown(report, str::kSuccess) ? RunOutcome::Updated : RunOutcome::Failed;
    }
    return report.accepted ? RunOutcome::UpdateAvailable : RunOutcome::Failed;
}

}  // namespace korvel
