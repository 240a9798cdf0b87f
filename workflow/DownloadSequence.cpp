// One click on Download, from loading the images to the report. Every exit
// switches the printer back when this run switched it into download mode.
#include "workflow/UpdateDialog.h"

#include "link/PrinterProtocol.h"
#include "link/UsbChannel.h"
#include "platform/Clock.h"
#include "ui/ControlIds.h"
#include "ui/ProgressDialog.h"
#include "ui/StringTable.h"
#include "workflow/StepLog.h"
#include "workflow/WorkflowTiming.h"

#include <memory>

namespace korvel {
namespace {

// The "Version Check..." window's bar runs over the reply wait.
constexpr std::uint32_t kVersionCheckBudgetMs = protocol::kVersionReplyWaitMs;

}  // namespace

struct UpdateDialog::DownloadRun {
    int savedSet = 0;
    bool upToDate = false;
    std::string newUnitNumber;
    std::unique_ptr<ProgressDialog> progress;
};

void UpdateDialog::OnDownload()
{
    const RunReporting reporting(*this, RunKind::Download);
    env_.toolkit.EnableControl(ctl::kDownloadButton, false);
    LogStep("download: started");

    DownloadRun run;
    run.savedSet = activeSet;
    inDownloadMode = false;
    reportLeaveFailure = false;

    UsbChannel channel(env_.vendorLibrary, env_.pipes, env_.clock);
    PrepareChannel(channel);

    switch (RunDownloadSteps(channel, run)) {
    case DownloadExit::Stop:
        StopExit(channel, run, false);
        break;
    case DownloadExit::StopAfterSuccess:
        StopExit(channel, run, true);
        break;
    case DownloadExit::Finish:
        FinishExit(channel, run);
        break;
    }

    // Every way out has let go of it already; a run never ends holding it.
    sleepLock_.reset();
    images_.FreeImages();
    env_.toolkit.EnableControl(ctl::kDownloadButton, true);
    env_.toolkit.FocusControl(ctl::kDownloadButton);
    LogStep("download: ended");
}

UpdateDialog::DownloadExit UpdateDialog::RunDownloadSteps(UsbChannel& channel, DownloadRun& run)
{
    if (!images_.LoadImages(kindInSet)) {
        ShowError(str::kFirmwareFileMissing, LoadString(str::kFirmwareFileMissing));
        return DownloadExit::Stop;
    }
    if (!CheckPrinterCount(channel)) {
        return DownloadExit::Stop;
    }
    if (!channel.Open()) {
        ShowError(str::kNotConnected, LoadString(str::kNotConnected) + LoadString(str::kAdviceDownloadAgain));
        return DownloadExit::Stop;
    }
    if (!forcedDownload) {
        if (!CheckPrinterIdentity(channel, run.newUnitNumber, salesMode, package_.modelCodeText())) {
            return DownloadExit::Stop;
        }
        // The held versions belong to the printer identified last; another unit
        // goes straight to download mode.
        if (run.newUnitNumber == lastUnitNumber && !CompareWithPackage()) {
            RefreshPackageColumns();
            display.afterVersion = {};
            display.afterChecksum = {};
            TransferDisplayStrings();
            return DownloadExit::Stop;
        }
    }

    // The main window is enabled until the first progress window: a user who
    // closes it meanwhile ends the run, with the printer switched back.
    if (WindowClosed("download")) {
        return DownloadExit::Stop;
    }
    if (env_.beforeDownloadMode) {
        env_.beforeDownloadMode();
    }
    if (!BeginDownloadMode(channel)) {
        return DownloadExit::Stop;
    }
    inDownloadMode = true;
    // The printer presents itself anew in download mode.
    channel.Close();
    env_.clock.Sleep(timing::kReopenPauseMs);
    if (!channel.Open()) {
        LogStep("download: reopen failed, printer left in download mode");
        // Nothing more is done with the printer in this run.
        sleepLock_.reset();
        ShowError(str::kNotConnected, LoadString(str::kNotConnected) + LoadString(str::kAdviceDownloadAgain));
        inDownloadMode = false;
        return DownloadExit::Stop;
    }
    if (WindowClosed("download")) {
        return DownloadExit::Stop;
    }

    run.progress = StartProgress(str::kVersionCheck, kVersionCheckBudgetMs);
    run.progress->SetMessageById(str::kPleaseWait);
    run.upToDate = false;
    display = {};
    if (!ReadPrinterVersions(channel, run.upToDate, run.progress.get(), true)) {
        return DownloadExit::Stop;
    }
    images_.SelectActiveImages(activeSet);
    run.progress->SetPos(100);
    waits_.WaitPumping(timing::kShowFullBarMs);
    run.progress.reset();

    lastUnitNumber = run.newUnitNumber;
    RefreshPackageColumns();

    if (activeSet != run.savedSet) {
        ShowMessage(str::kVersionChanged, MessageOwner::MainWindow, caption::kVersionChanged,
                    LoadString(str::kVersionChanged), MessageIcon::Warning);
        reportLeaveFailure = true;
        return DownloadExit::StopAfterSuccess;
    }
    if (run.upToDate) {
        return DownloadExit::Finish;
    }

    run.progress =
        StartProgress(str::kUpgrade, images_.activeProgressBaseMs() + SecondsToMs(package_.leaveModeWaitSec));
    if (!SendAllData(channel, run.progress.get())) {
        return DownloadExit::Stop;
    }
    if (!VerifyDownloadedData(channel, run.progress.get())) {
        return DownloadExit::Stop;
    }
    return DownloadExit::Finish;
}

std::unique_ptr<ProgressDialog> UpdateDialog::StartProgress(int captionId, std::uint32_t budgetMs)
{
    auto progress = std::make_unique<ProgressDialog>(env_.toolkit, env_.clock, captionId);
    progress->Create();
    progress->SetRange(0, 100);
    progress->SetPos(0);
    progress->SetTimeBase(env_.clock.TickCount(), budgetMs);
    return progress;
}

void UpdateDialog::StopExit(UsbChannel& channel, DownloadRun& run, bool lastStepSucceeded)
{
    if (inDownloadMode) {
        if (lastStepSucceeded) {
            reportLeaveFailure = true;
        }
        // In download mode only a failed leave attempt of this run closes the
        // channel; a second command on it could never be written.
        if (channel.IsOpen(0) || ReopenForSecondLeave(channel)) {
            // The progress window stays up but does not advance during this wait.
            EndDownloadMode(channel, nullptr);
        }
    }
    run.progress.reset();
}

bool UpdateDialog::ReopenForSecondLeave(UsbChannel& channel)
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

void UpdateDialog::FinishExit(UsbChannel& channel, DownloadRun& run)
{
    reportLeaveFailure = true;
    const bool left = EndDownloadMode(channel, run.progress.get());
    if (left && run.progress) {
        run.progress->SetPos(100);
        waits_.WaitPumping(timing::kShowFullBarMs);
    }
    run.progress.reset();
    if (!run.upToDate) {
        LogStep("download: success");
        ShowMessage(str::kSuccess, MessageOwner::MainWindow, caption::kSuccess, LoadString(str::kSuccess),
                    MessageIcon::Warning);
    }
}

}  // namespace korvel
