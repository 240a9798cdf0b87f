// The user of the console window: it lets the check run, reports its result
// and the columns from the run's report, presses Download when asked and
// needed, and decides how the run ended.
#pragma once

#include "cli/results/RunResult.h"
#include "cli/run/CliOptions.h"
#include "cli/views/ConsoleView.h"
#include "workflow/RunReport.h"

#include <optional>
#include <vector>

namespace korvel {
class MainWindowEvents;
}

namespace korvel::cli {

class ConsoleToolkit;
class SafeStop;

class ScriptedUser final : public RunObserver {
public:
    ScriptedUser(const CliOptions& options, ConsoleToolkit& toolkit, ConsoleView& view, const SafeStop& safeStop)
        : options_(options), toolkit_(toolkit), view_(view), safeStop_(safeStop)
    {}

    // Runs the window to its end and returns the result; the caller reports it.
    // The window's runs must be reported to this user.
    RunResult Run(MainWindowEvents& window);

    void RunEnded(const RunReport& report) override { lastRun_ = report; }

private:
    void AfterCheck(MainWindowEvents& window);

    const CliOptions& options_;
    ConsoleToolkit& toolkit_;
    ConsoleView& view_;
    const SafeStop& safeStop_;
    std::optional<RunReport> lastRun_;
    bool checkReported_ = false;
};

// The rows the window's columns show at the end of the run, its printer texts
// escaped as the window shows them.
std::vector<ColumnRow> ShownColumns(const RunReport& report);

}  // namespace korvel::cli
