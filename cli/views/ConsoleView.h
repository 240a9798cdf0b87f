// What the command line shows of a run: the console toolkit and the scripted user
// report here, and a view turns it into text for people or JSON for programs.
#pragma once

#include "cli/results/RunResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvel::cli {

// One progress window as it stands.
struct ProgressSnapshot {
    std::string caption;
    std::string message;
    int percent = 0;
    std::uint32_t elapsedMs = 0;
    // Unknown while the bar has not moved.
    std::optional<std::uint32_t> remainingMs = std::nullopt;
};

// One row of the main window: a data kind with its package, "Before" and
// "After" values. Empty texts are empty fields.
struct ColumnRow {
    std::string kind;
    std::string packageVersion;
    std::string beforeVersion;
    std::string beforeChecksum;
    std::string afterVersion;
    std::string afterChecksum;
};

struct CheckReport {
    bool ready = false;     // the printer was accepted: Download would be enabled
    bool upToDate = false;  // it already holds the package's firmware
    bool forced = false;    // "-frcdlm": identification and comparison skipped
    // As the printer identified itself; empty when it did not.
    std::string unit = {};
};

enum class InterruptAction {
    Warned,           // first Ctrl-C in download mode: the update goes on
    Stopping,         // the next transfer fails and the printer is switched back
    AlreadyStopping,  // a further Ctrl-C while that happens
};

struct RunStart {
    bool download = false;
    bool forced = false;
};

class ConsoleView {
public:
    virtual ~ConsoleView() = default;

    virtual void Start(const RunStart& start) = 0;
    virtual void Message(int messageId, const std::string& caption, const std::string& text) = 0;
    // Every change of a progress window; a view decides what to show of it.
    virtual void Progress(const ProgressSnapshot& progress) = 0;
    virtual void ProgressEnded(const ProgressSnapshot& progress) = 0;
    virtual void Check(const CheckReport& check) = 0;
    virtual void Columns(const std::vector<ColumnRow>& rows) = 0;
    virtual void Interrupt(InterruptAction action) = 0;
    // A line of the step log, when the user asked for it.
    virtual void LogLine(const std::string& line) = 0;
    // A line for the user that is no message box of the workflow, already in
    // the reader's language, with what came from outside escaped.
    virtual void Notice(const std::string& text) = 0;
    virtual void Outcome(RunResult result) = 0;
};

}  // namespace korvel::cli
