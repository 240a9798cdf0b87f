// The user of the console window: it lets the check run, reports its result
// and the columns, presses Download when asked and needed, and decides how the
// run ended.
#pragma once

#include "cli/CliOptions.h"
#include "cli/ConsoleView.h"
#include "cli/RunResult.h"

#include <vector>

namespace korvel {
class MainWindowEvents;
}

namespace korvel::cli {

class ConsoleToolkit;
class InterruptGuard;

class CliSession {
public:
    CliSession(const CliOptions& options, ConsoleToolkit& toolkit, ConsoleView& view, const InterruptGuard& guard)
        : options_(options), toolkit_(toolkit), view_(view), guard_(guard)
    {}

    // Runs the window to its end and returns the result; the caller reports it.
    RunResult Run(MainWindowEvents& window);

private:
    void AfterCheck(MainWindowEvents& window);
    std::vector<ColumnRow> ReadColumns() const;

    const CliOptions& options_;
    ConsoleToolkit& toolkit_;
    ConsoleView& view_;
    const InterruptGuard& guard_;
    bool checkReported_ = false;
    bool checkPassed_ = false;
    bool downloadPressed_ = false;
};

}  // namespace korvel::cli
