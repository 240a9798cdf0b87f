/*
 * Runs the main window through the console toolkit and hooks the toolkit's afterCheck, so that
 * once the check has run the check result and columns go to the view, and Download is pressed when
 * --download was given and the printer is accepted and not up to date. RunEnded keeps the latest
 * run report, which AfterCheck and Run read, so the window must report its runs here before the
 * check ends. Run then decides the result from SafeStop and that report.
 */
#include "cli/run/ScriptedUser.h"

#include "cli/console/ConsoleToolkit.h"
#include "cli/stopping/SafeStop.h"
#include "ui/ControlIds.h"
#include "ui/EscapedText.h"

namespace korvel::cli {

RunResult ScriptedUser::Run(MainWindowEvents& window)
{
    // The hook captures this, so it is cleared as soon as the window returns and the toolkit keeps
    // no callback into this object.
    toolkit_.afterCheck = [this](MainWindowEvents& events) { AfterCheck(events); };
    toolkit_.RunMainWindow(window);
    toolkit_.afterCheck = nullptr;
    // The window ended before its check was reported: the view still gets one check event, marked
    // not ready, with the unit when a report arrived.
    if (!checkReported_) {
        view_.Check({.ready = false,
                     .upToDate = false,
                     .forced = options_.forced,
                     .unit = lastRun_ ? lastRun_->unitNumber : std::string()});
    }
    // Null when no run ever ended.
    return DecideResult(safeStop_.stopDelivered(), lastRun_ ? &*lastRun_ : nullptr);
}

void ScriptedUser::AfterCheck(MainWindowEvents& window)
{
    // Both stay false without a report, so no columns are shown and Download is not pressed.
    const bool accepted = lastRun_ && lastRun_->accepted;
    const bool upToDate = lastRun_ && lastRun_->outcome == RunOutcome::UpToDate;
    checkReported_ = true;
    if (accepted) {
        view_.Columns(ShownColumns(*lastRun_));
    }
    view_.Check({.ready = accepted,
                 .upToDate = upToDate,
                 .forced = options_.forced,
                 .unit = lastRun_ ? lastRun_->unitNumber : std::string()});
    // A user who has just read "newest version" does not press Download.
    if (!accepted || !options_.download || upToDate) {
        return;
    }
    // Pressed through the window's own command handler, as a click would be; the columns are then
    // shown again from lastRun_, which RunEnded may have replaced during the download.
    window.OnCommand(ctl::kDownloadButton);
    view_.Columns(ShownColumns(*lastRun_));
}

// One row per shown kind, in report order; the before and after versions are escaped, the package
// version and checksums pass unchanged.
std::vector<ColumnRow> ShownColumns(const RunReport& report)
{
    std::vector<ColumnRow> rows;
    rows.reserve(report.shown.size());
    for (const RunKindColumns& shown : report.shown) {
        rows.push_back({.kind = shown.kind,
                        .packageVersion = shown.packageVersion,
                        .beforeVersion = EscapedText(shown.beforeVersion),
                        .beforeChecksum = shown.beforeChecksum,
                        .afterVersion = EscapedText(shown.afterVersion),
                        .afterChecksum = shown.afterChecksum});
    }
    return rows;
}

}  // namespace korvel::cli
