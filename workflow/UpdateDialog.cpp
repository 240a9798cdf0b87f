/*
 * Routes the main window's events to the workflow. Initialisation loads the package settings and
 * resets the shared state. The first show posts a message whose handling runs the printer check.
 * The Download button starts the download sequence, and the About command lists what set 1
 * carries. Members are built in declaration order, so the package, images, state and window exist
 * before the transfer, check and download that hold references to them.
 */
#include "workflow/UpdateDialog.h"

#include "ui/ControlIds.h"
#include "ui/StringTable.h"
#include "workflow/StartupInputs.h"
#include "workflow/StepLog.h"

namespace korvel {

UpdateDialog::UpdateDialog(const DialogEnvironment& environment)
    : env_(environment),
      package_(environment.packageTable),
      images_(package_, environment.blocks),
      window_(env_, package_, state_),
      transfer_(window_, state_, package_, images_, env_.sleepInhibitor),
      check_(window_, state_, package_, transfer_),
      download_(window_, state_, package_, images_, check_, transfer_, env_.beforeDownloadMode)
{}

bool UpdateDialog::OnInitDialog()
{
    state_.inDownloadMode = false;

    // On a settings failure the error is shown and the modal run is asked to end, while the steps
    // below still run.
    if (!package_.LoadSettings()) {
        window_.ShowError(str::kSettingError, LoadString(str::kSettingError));
        env_.toolkit.EndModal(0);
    }

    // kindInSet rows start at zero, so set 1 fills row 0 and set 2 fills row 1.
    for (int set = 1; set <= 2; ++set) {
        for (int kind = 0; kind < kKindCount; ++kind) {
            state_.kindInSet[set - 1][kind] = package_.carriesKind(set, kind);
        }
    }

    for (int kind = 0; kind < kKindCount; ++kind) {
        env_.toolkit.SetControlText(ctl::kPackageVersion[kind], "");
        env_.toolkit.SetControlText(ctl::kPackageChecksum[kind], "");
    }
    // The Before and After texts are cleared in the state and then pushed to the controls, which
    // also records them for the run report.
    state_.display = {};
    window_.TransferDisplayStrings();

    state_.lastUnitNumber.clear();
    state_.activeSet = 0;

    state_.salesMode = env_.fileExists(kSalesMarkerFile);
    state_.forcedDownload = env_.forcedDownload;
    LogStep("start: salesMode=%d forcedDownload=%d", state_.salesMode ? 1 : 0, state_.forcedDownload ? 1 : 0);
    return true;
}

void UpdateDialog::OnShowWindow()
{
    // The check runs once, when the window first appears; later shows (after a
    // minimise, say) must not start it again.
    if (!printerCheckPosted_) {
        printerCheckPosted_ = true;
        env_.toolkit.PostMessage(ctl::kPrinterCheckMessage);
    }
}

void UpdateDialog::OnPostedMessage(int message)
{
    if (message == ctl::kPrinterCheckMessage) {
        check_.OnPrinterCheck();
    }
}

void UpdateDialog::OnCommand(int controlId)
{
    if (controlId == ctl::kDownloadButton) {
        download_.OnDownload();
    }
}

void UpdateDialog::OnSysCommand(unsigned id)
{
    // The low four bits of the system command id are masked off before it is compared with the
    // About command.
    if ((id & 0xFFF0U) != ctl::kAboutCommand) {
        return;
    }
    std::string detail = "This package installs:";
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (state_.kindInSet[0][kind]) {
            detail += std::string("\n") + kDataKinds[kind].label + " " + package_.version(1, kind);
        }
    }
    env_.toolkit.RunAboutBox(detail);
}

}  // namespace korvel
