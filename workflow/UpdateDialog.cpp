#include "workflow/UpdateDialog.h"

#include "link/UsbChannel.h"
#include "ui/ControlIds.h"
#include "ui/EscapedText.h"
#include "ui/StringTable.h"
#include "workflow/StartupInputs.h"
#include "workflow/StepLog.h"
#include "workflow/VersionRules.h"

namespace korvel {

UpdateDialog::UpdateDialog(const DialogEnvironment& environment)
    : env_(environment),
      waits_(environment.toolkit, environment.clock),
      package_(environment.packageTable),
      images_(package_, environment.blocks)
{}

bool UpdateDialog::OnInitDialog()
{
    inDownloadMode = false;

    if (!package_.LoadSettings()) {
        ShowError(str::kSettingError, LoadString(str::kSettingError));
        env_.toolkit.EndModal(0);
    }

    for (int set = 1; set <= 2; ++set) {
        for (int kind = 0; kind < kKindCount; ++kind) {
            kindInSet[set - 1][kind] = package_.carriesKind(set, kind);
        }
    }

    for (int kind = 0; kind < kKindCount; ++kind) {
        env_.toolkit.SetControlText(ctl::kPackageVersion[kind], "");
        env_.toolkit.SetControlText(ctl::kPackageChecksum[kind], "");
    }
    display = {};
    TransferDisplayStrings();

    lastUnitNumber.clear();
    activeSet = 0;

    salesMode = env_.fileExists(kSalesMarkerFile);
    forcedDownload = ParseCommandLine(env_.arguments);
    LogStep("start: salesMode=%d forcedDownload=%d", salesMode ? 1 : 0, forcedDownload ? 1 : 0);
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
        OnPrinterCheck();
    }
}

void UpdateDialog::OnCommand(int controlId)
{
    if (controlId == ctl::kDownloadButton) {
        OnDownload();
    }
}

void UpdateDialog::OnSysCommand(unsigned id)
{
    if ((id & 0xFFF0U) != ctl::kAboutCommand) {
        return;
    }
    std::string detail = "This package installs:";
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (kindInSet[0][kind]) {
            detail += std::string("\n") + kDataKinds[kind].label + " " + package_.version(1, kind);
        }
    }
    env_.toolkit.RunAboutBox(detail);
}

namespace {

std::string Shown(const std::string& text)
{
    return text.empty() ? "-" : text;
}

}  // namespace

void UpdateDialog::TransferDisplayStrings()
{
    std::string before;
    std::string after;
    for (int kind = 0; kind < kKindCount; ++kind) {
        // The versions are the printer's own text: shown and logged escaped.
        const std::string beforeVersion = EscapedText(display.beforeVersion[kind]);
        const std::string afterVersion = EscapedText(display.afterVersion[kind]);
        env_.toolkit.SetControlText(ctl::kBeforeVersion[kind], beforeVersion);
        env_.toolkit.SetControlText(ctl::kBeforeChecksum[kind], display.beforeChecksum[kind]);
        env_.toolkit.SetControlText(ctl::kAfterVersion[kind], afterVersion);
        env_.toolkit.SetControlText(ctl::kAfterChecksum[kind], display.afterChecksum[kind]);
        RunKindColumns& shown = shown_[kind];
        shown.beforeVersion = display.beforeVersion[kind];
        shown.beforeChecksum = display.beforeChecksum[kind];
        shown.afterVersion = display.afterVersion[kind];
        shown.afterChecksum = display.afterChecksum[kind];
        before += " " + Shown(beforeVersion) + "/" + Shown(display.beforeChecksum[kind]);
        after += " " + Shown(afterVersion) + "/" + Shown(display.afterChecksum[kind]);
    }
    LogStep("show: before%s after%s", before.c_str(), after.c_str());
}

bool UpdateDialog::WindowClosed(const char* operation)
{
    if (!env_.toolkit.ModalRunEnded()) {
        return false;
    }
    LogStep("%s: the window was closed, stopping", operation);
    return true;
}

void UpdateDialog::PrepareChannel(UsbChannel& channel)
{
    channel.SetIds(package_.vendorIdText(), package_.productIdText());
    // A printer that is slow to take or give a transfer must not freeze the
    // windows: they are served between the slices of its wait.
    channel.SetWhileWaiting([this] { env_.toolkit.PumpMessages(); });
}

void UpdateDialog::ShowMessage(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                               MessageIcon icon)
{
    report_.messages.push_back({.id = messageId, .caption = caption, .text = text});
    env_.toolkit.ShowMessage(messageId, owner, caption, text, icon);
}

void UpdateDialog::ShowError(int messageId, const std::string& text)
{
    ShowMessage(messageId, MessageOwner::MainWindow, caption::kError, text, MessageIcon::Warning);
}

UpdateDialog::RunReporting::RunReporting(UpdateDialog& dialog, RunKind kind) : dialog_(dialog)
{
    dialog_.report_ = RunReport{.kind = kind, .forced = dialog_.forcedDownload, .salesMode = dialog_.salesMode};
}

UpdateDialog::RunReporting::~RunReporting()
{
    dialog_.EndRunReport();
}

void UpdateDialog::EndRunReport()
{
    report_.activeSet = activeSet;
    const int set = SetInUse();
    for (int kind = 0; kind < kKindCount; ++kind) {
        const bool carried = kindInSet[set - 1][kind];
        report_.kinds[kind] = {.kind = kDataKinds[kind].label,
                               .packageVersion = carried ? package_.version(set, kind) : "",
                               .packageChecksum = carried ? package_.checksum(set, kind) : "",
                               .beforeVersion = display.beforeVersion[kind],
                               .beforeChecksum = display.beforeChecksum[kind],
                               .afterVersion = display.afterVersion[kind],
                               .afterChecksum = display.afterChecksum[kind]};
        report_.shown[kind] = shown_[kind];
        report_.shown[kind].kind = kDataKinds[kind].label;
    }
    report_.outcome = DecideOutcome(report_);
    env_.runObserver.RunEnded(report_);
}

void UpdateDialog::RefreshPackageColumns()
{
    PrepareExpectedValues();
    std::string shown;
    for (int kind = 0; kind < kKindCount; ++kind) {
        env_.toolkit.SetControlText(ctl::kPackageVersion[kind], expectedVersion[kind]);
        // The package's checksums are compared after a download but never shown.
        env_.toolkit.SetControlText(ctl::kPackageChecksum[kind], "");
        shown_[kind].packageVersion = expectedVersion[kind];
        shown += " " + Shown(expectedVersion[kind]);
    }
    LogStep("show: package%s", shown.c_str());
}

}  // namespace korvel
