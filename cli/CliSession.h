// The user of the console window: it lets the check run, reports its result
// and the columns from the run's report, presses Download when asked and
// needed, and decides how the run ended.
#pragma once

#include "cli/CliOptions.h"
#include "cli/ConsoleView.h"
#include "cli/RunResult.h"
#include "workflow/RunReport.h"

#include <optional>
#include <vector>

namespace korvel {
class MainWindowEvents;
}

namespace korvel::cli {

class ConsoleToolkit;
class InterruptGuard;

class CliSession final : public RunObserver {
public:
    CliSession(const CliOptions& options, ConsoleToolkit& toolkit, ConsoleView& view, const InterruptGuard& guard)
        : options_(options), toolkit_(toolkit), view_(view), guard_(guard)
    {}

    // Runs the window to its end and returns the result; the caller reports it.
    // The window's runs must be reported to this session.
    RunResult Run(MainWindowEvents& window);

    void RunEnded(const RunReport& report) override { lastRun_ = report; }

private:
    void AfterCheck(MainWindowEvents& window);

    const CliOptions& options_;
    ConsoleToolkit& toolkit_;
    ConsoleView& view_;
    const InterruptGuard& guard_;
    std::optional<RunReport> lastRun_;
    bool checkReported_ = false;
};

// The rows the window's columns show at the end of the run, its printer texts
// escaped as the window shows them.
std::vector<ColumnRow> ShownColumns(const RunReport& report);

}  // namespace korvel::cli
