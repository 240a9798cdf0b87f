/*
 * Puts the workflow's state on screen and records each run for observers. Every message and column
 * text written through it is also kept in report_ and shown_. A RunReporting object replaces
 * report_ when a run starts, but shown_ carries over from earlier runs. In its destructor it
 * completes the report with the package's columns and the outcome, then tells the run observer. It
 * also builds progress dialogs and USB channels set up from the package and the environment.
 */
#include "workflow/WorkflowWindow.h"

#include "link/UsbChannel.h"
#include "platform/Clock.h"
#include "ui/ControlIds.h"
#include "ui/EscapedText.h"
#include "ui/ProgressDialog.h"
#include "ui/StringTable.h"
#include "workflow/StepLog.h"

namespace korvel {
namespace {

// Writes '-' for an empty field in the log lines, so each kind keeps its place in the line.
std::string Shown(const std::string& text)
{
    return text.empty() ? "-" : text;
}

}  // namespace

WorkflowWindow::WorkflowWindow(const DialogEnvironment& environment, const FirmwarePackage& package,
                               WorkflowState& state)
    : env_(environment), package_(package), state_(state), waits_(environment.toolkit, environment.clock)
{}

void WorkflowWindow::ShowMessage(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                                 MessageIcon icon)
{
    // Each message is added to the run report in the order shown, which is the order DecideOutcome
    // scans.
    report_.messages.push_back({.id = messageId, .caption = caption, .text = text});
    env_.toolkit.ShowMessage(messageId, owner, caption, text, icon);
}

void WorkflowWindow::ShowError(int messageId, const std::string& text)
{
    ShowMessage(messageId, MessageOwner::MainWindow, caption::kError, text, MessageIcon::Warning);
}

void WorkflowWindow::TransferDisplayStrings()
{
    const WorkflowState::DisplayStrings& display = state_.display;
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
        // shown_ keeps the raw texts, while the version controls get the escaped ones; checksums
        // go to both unchanged.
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

void WorkflowWindow::ShowPackageColumns()
{
    std::string shown;
    for (int kind = 0; kind < kKindCount; ++kind) {
        env_.toolkit.SetControlText(ctl::kPackageVersion[kind], state_.expectedVersion[kind]);
        // The package's checksums are compared after a download but never shown.
        env_.toolkit.SetControlText(ctl::kPackageChecksum[kind], "");
        // Only the version is recorded here; the package checksum in shown_ is not touched,
        // although its control is emptied.
        shown_[kind].packageVersion = state_.expectedVersion[kind];
        shown += " " + Shown(state_.expectedVersion[kind]);
    }
    LogStep("show: package%s", shown.c_str());
}

std::unique_ptr<ProgressDialog> WorkflowWindow::StartProgress(int captionId, std::uint32_t budgetMs)
{
    auto progress = std::make_unique<ProgressDialog>(env_.toolkit, env_.clock, captionId);
    progress->Create();
    progress->SetRange(0, 100);
    progress->SetPos(0);
    // The bar's time base starts at the current tick, with budgetMs as the time the whole
    // operation is given.
    progress->SetTimeBase(env_.clock.TickCount(), budgetMs);
    return progress;
}

bool WorkflowWindow::WindowClosed(const char* operation)
{
    // True only once the modal run has ended; the caller then stops its operation.
    if (!env_.toolkit.ModalRunEnded()) {
        return false;
    }
    LogStep("%s: the window was closed, stopping", operation);
    return true;
}

std::unique_ptr<UsbChannel> WorkflowWindow::NewChannel()
{
    auto channel = std::make_unique<UsbChannel>(env_.vendorLibrary, env_.pipes, env_.clock);
    channel->SetIds(package_.vendorIdText(), package_.productIdText());
    // A printer that is slow to take or give a transfer must not freeze the
    // windows: they are served between the slices of its wait.
    channel->SetWhileWaiting([this] { env_.toolkit.PumpMessages(); });
    return channel;
}

WorkflowWindow::RunReporting::RunReporting(WorkflowWindow& window, RunKind kind) : window_(window)
{
    // Starting a run replaces the whole report, dropping the last run's messages and columns, and
    // copies forced and salesMode from the state as they are now.
    window_.report_ =
        RunReport{.kind = kind, .forced = window_.state_.forcedDownload, .salesMode = window_.state_.salesMode};
}

WorkflowWindow::RunReporting::~RunReporting()
{
    // The destructor runs on every exit from the run's scope, early returns included, so the
    // observer hears of the run however it ended.
    window_.EndRunReport();
}

void WorkflowWindow::EndRunReport()
{
    report_.activeSet = state_.activeSet;
    // While activeSet is still 0, the columns come from set 1, yet the report records activeSet as
    // 0.
    const int set = state_.SetInUse();
    const WorkflowState::DisplayStrings& display = state_.display;
    for (int kind = 0; kind < kKindCount; ++kind) {
        const bool carried = state_.Carries(kind);
        // A kind the set in use does not carry gets empty package version and checksum fields.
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
    // The outcome is decided only after all messages and columns are in, just before the observer
    // hears of the run.
    report_.outcome = DecideOutcome(report_);
    env_.runObserver.RunEnded(report_);
}

}  // namespace korvel
