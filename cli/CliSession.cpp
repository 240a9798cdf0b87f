/*
 * Plays the user of the console window: a hook that runs after the check reads the window's
 * controls and shown messages, reports the check to the view and may press Download. When the
 * window returns, Run turns what was seen into a RunResult.
 */
#include "cli/CliSession.h"

#include "cli/ConsoleToolkit.h"
#include "cli/InterruptGuard.h"
#include "link/DataKinds.h"
#include "ui/ControlIds.h"
#include "ui/StringTable.h"

#include <algorithm>

namespace korvel::cli {

RunResult CliSession::Run(MainWindowEvents& window)
{
    // Installed for this run only and cleared afterwards, so the toolkit never keeps a hook into
    // this session.
    toolkit_.afterCheck = [this](MainWindowEvents& events) { AfterCheck(events); };
    toolkit_.RunMainWindow(window);
    toolkit_.afterCheck = nullptr;
    // The check never reached the hook, so a not-ready check is reported; the view gets its check
    // line either way.
    if (!checkReported_) {
        view_.Check({.ready = false, .upToDate = false, .forced = options_.forced});
    }
    return DecideResult({.checkPassed = checkPassed_,
                         .downloadPressed = downloadPressed_,
                         .stopped = guard_.stopDelivered(),
                         .messageIds = toolkit_.messageIds()});
}

void CliSession::AfterCheck(MainWindowEvents& window)
{
    // The check enables Download exactly when it accepted the printer.
    checkPassed_ = toolkit_.IsControlEnabled(ctl::kDownloadButton);
    const auto& ids = toolkit_.messageIds();
    const bool upToDate = std::find(ids.begin(), ids.end(), str::kNewestVersion) != ids.end();
    checkReported_ = true;
    if (checkPassed_) {
        view_.Columns(ReadColumns());
    }
    view_.Check({.ready = checkPassed_, .upToDate = upToDate, .forced = options_.forced});
    if (!checkPassed_) {
        return;
    }
    // A user who has just read "newest version" does not press Download.
    if (!options_.download || upToDate) {
        return;
    }
    downloadPressed_ = true;
    // Pressing runs the download before returning; the columns are read again for the values after
    // it.
    window.OnCommand(ctl::kDownloadButton);
    view_.Columns(ReadColumns());
}

// One row per data kind, each field the current text of that kind's control in the window.
std::vector<ColumnRow> CliSession::ReadColumns() const
{
    std::vector<ColumnRow> rows;
    rows.reserve(kDataKinds.size());
    for (std::size_t kind = 0; kind < kDataKinds.size(); ++kind) {
        rows.push_back({.kind = kDataKinds[kind].label,
                        .packageVersion = toolkit_.ControlText(ctl::kPackageVersion[kind]),
                        .beforeVersion = toolkit_.ControlText(ctl::kBeforeVersion[kind]),
                        .beforeChecksum = toolkit_.ControlText(ctl::kBeforeChecksum[kind]),
                        .afterVersion = toolkit_.ControlText(ctl::kAfterVersion[kind]),
                        .afterChecksum = toolkit_.ControlText(ctl::kAfterChecksum[kind])});
    }
    return rows;
}

}  // namespace korvel::cli
