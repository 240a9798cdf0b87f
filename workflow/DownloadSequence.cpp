#include "workflow/DownloadSequence.h"

#include "link/PrinterProtocol.h"
#include "link/UsbChannel.h"
#include "package/ImageStore.h"
#include "platform/Clock.h"
#include "ui/ControlIds.h"
#include "ui/ProgressDialog.h"
#include "ui/StringTable.h"
#include "workflow/DataTransfer.h"
#include "workflow/PrinterCheck.h"
#include "workflow/StepLog.h"
#include "workflow/WorkflowState.h"
#include "workflow/WorkflowTiming.h"
#include "workflow/WorkflowWindow.h"

#include <memory>

namespace korvel {
namespace {

// The "Version Check..." window's bar runs over the reply wait.
constexpr std::uint32_t kVersionCheckBudgetMs = protocol::kVersionReplyWaitMs;

}  // namespace

struct DownloadSequence::DownloadRun {
    int savedSet = 0;
    bool upToDate = false;
    std::string newUnitNumber;
    std::unique_ptr<ProgressDialog> progress;
};

DownloadSequence::DownloadSequence(WorkflowWindow& window, WorkflowState& state, const FirmwarePackage& package,
                                   ImageStore& images, PrinterCheck& check, DataTransfer& transfer,
                                   std::function<void()> beforeDownloadMode)
    : window_(window),
      state_(state),
      package_(package),
      images_(images),
      check_(check),
      transfer_(transfer),
      beforeDownloadMode_(std::move(beforeDownloadMode))
{}

void DownloadSequence::OnDownload()
{
    const WorkflowWindow::RunReporting reporting(window_, RunKind::Download);
    Toolkit& toolkit = window_.toolkit();
    toolkit.EnableControl(ctl::kDownloadButton, false);
    LogStep("download: started");

    DownloadRun run;
    run.savedSet = state_.activeSet;
    state_.inDownloadMode = false;
    state_.reportLeaveFailure = false;

    const std::unique_ptr<UsbChannel> channel = window_.NewChannel();
    switch (RunDownloadSteps(*channel, run)) {
    case DownloadExit::Stop:
        StopExit(*channel, run, false);
        break;
    case DownloadExit::StopAfterSuccess:
        StopExit(*channel, run, true);
        break;
    case DownloadExit::Finish:
        FinishExit(*channel, run);
        break;
    }

    // Every way out has let go of it already; a run never ends holding it.
    transfer_.ReleaseSleepLock();
    images_.FreeImages();
    toolkit.EnableControl(ctl::kDownloadButton, true);
    toolkit.FocusControl(ctl::kDownloadButton);
    LogStep("download: ended");
}

DownloadSequence::DownloadExit DownloadSequence::RunDownloadSteps(UsbChannel& channel, DownloadRun& run)
{
    if (!images_.LoadImages(state_.kindInSet)) {
        window_.ShowError(str::kFirmwareFileMissing, LoadString(str::kFirmwareFileMissing));
        return DownloadExit::Stop;
    }
    if (!check_.CheckPrinterCount(channel)) {
        return DownloadExit::Stop;
    }
    if (!channel.Open()) {
        window_.ShowError(str::kNotConnected, LoadString(str::kNotConnected) + LoadString(str::kAdviceDownloadAgain));
        return DownloadExit::Stop;
    }
    if (!state_.forcedDownload) {
        if (!check_.CheckPrinterIdentity(channel, run.newUnitNumber, state_.salesMode, package_.modelCodeText())) {
            return DownloadExit::Stop;
        }
        // The held versions belong to the printer identified last; another unit
        // goes straight to download mode.
        if (run.newUnitNumber == state_.lastUnitNumber && !check_.CompareWithPackage()) {
            check_.RefreshPackageColumns();
            state_.display.afterVersion = {};
            state_.display.afterChecksum = {};
            window_.TransferDisplayStrings();
            return DownloadExit::Stop;
        }
    }

    // The main window is enabled until the first progress window: a user who
    // closes it meanwhile ends the run, with the printer switched back.
    if (window_.WindowClosed("download")) {
        return DownloadExit::Stop;
    }
    if (beforeDownloadMode_) {
        beforeDownloadMode_();
    }
    if (!transfer_.BeginDownloadMode(channel)) {
        return DownloadExit::Stop;
    }
    state_.inDownloadMode = true;
    // The printer presents itself anew in download mode.
    channel.Close();
    window_.clock().Sleep(timing::kReopenPauseMs);
    if (!channel.Open()) {
        LogStep("download: reopen failed, printer left in download mode");
        // Nothing more is done with the printer in this run.
        transfer_.ReleaseSleepLock();
        window_.ShowError(str::kNotConnected, LoadString(str::kNotConnected) + LoadString(str::kAdviceDownloadAgain));
        state_.inDownloadMode = false;
        return DownloadExit::Stop;
    }
    if (window_.WindowClosed("download")) {
        return DownloadExit::Stop;
    }

    run.progress = window_.StartProgress(str::kVersionCheck, kVersionCheckBudgetMs);
    run.progress->SetMessageById(str::kPleaseWait);
    run.upToDate = false;
    state_.display = {};
    if (!check_.ReadPrinterVersions(channel, run.upToDate, run.progress.get(), true)) {
        return DownloadExit::Stop;
    }
    images_.SelectActiveImages(state_.activeSet);
    run.progress->SetPos(100);
    window_.waits().WaitPumping(timing::kShowFullBarMs);
    run.progress.reset();

    state_.lastUnitNumber = run.newUnitNumber;
    check_.RefreshPackageColumns();

    if (state_.activeSet != run.savedSet) {
        window_.ShowMessage(str::kVersionChanged, MessageOwner::MainWindow, caption::kVersionChanged,
                            LoadString(str::kVersionChanged), MessageIcon::Warning);
        state_.reportLeaveFailure = true;
        return DownloadExit::StopAfterSuccess;
    }
    if (run.upToDate) {
        return DownloadExit::Finish;
    }

    run.progress =
        window_.StartProgress(str::kUpgrade, images_.activeProgressBaseMs() + SecondsToMs(package_.leaveModeWaitSec));
    if (!transfer_.SendAllData(channel, run.progress.get())) {
        return DownloadExit::Stop;
    }
    if (!transfer_.VerifyDownloadedData(channel, run.progress.get())) {
        return DownloadExit::Stop;
    }
    return DownloadExit::Finish;
}

void DownloadSequence::StopExit(UsbChannel& channel, DownloadRun& run, bool lastStepSucceeded)
{
    if (state_.inDownloadMode) {
        if (lastStepSucceeded) {
            state_.reportLeaveFailure = true;
        }
        // In download mode only a failed leave attempt of this run closes the
        // channel; a second command on it could never be written.
        if (channel.IsOpen(0) || ReopenForSecondLeave(channel)) {
            // The progress window stays up but does not advance during this wait.
            transfer_.EndDownloadMode(channel, nullptr);
        }
    }
    run.progress.reset();
}

bool DownloadSequence::ReopenForSecondLeave(UsbChannel& channel)
{
    // The run has shown its failure already, so what stops the second attempt
    // goes to the log only, and no leave wait follows a command never written.
    // The pipe may have died under the first attempt (the USB library closes a
    // pipe whose endpoint stalled); fresh pipes reach the printer, as at the
    // start of a run.
    const int count = channel.CountPrinters();
    if (count != 1) {
        LogStep("download: %d printer(s) connected for the second leave attempt, printer left in download mode", count);
        return false;
    }
    if (!channel.Open()) {
        LogStep("download: reopen for the second leave attempt failed, lastError=%d, printer left in download mode",
                channel.lastError());
        return false;
    }
    LogStep("download: channel reopened for the second leave attempt");
    return true;
}

void DownloadSequence::FinishExit(UsbChannel& channel, DownloadRun& run)
{
    state_.reportLeaveFailure = true;
    const bool left = transfer_.EndDownloadMode(channel, run.progress.get());
    if (left && run.progress) {
        run.progress->SetPos(100);
        window_.waits().WaitPumping(timing::kShowFullBarMs);
    }
    run.progress.reset();
    if (!run.upToDate) {
        LogStep("download: success");
        window_.ShowMessage(str::kSuccess, MessageOwner::MainWindow, caption::kSuccess, LoadString(str::kSuccess),
                            MessageIcon::Warning);
    }
}

}  // namespace korvel
