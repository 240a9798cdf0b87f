// The run for programs: one JSON object per line on standard output for every
// event, flushed as it happens. Messages, notices and the step log also reach
// standard error as text, as they do without --json. README "Command line"
// documents the events and their fields.
#pragma once

#include "cli/views/ConsoleView.h"

#include <ostream>

namespace korvel::cli {

class JsonView final : public ConsoleView {
public:
    // text shows messages and notices on standard error.
    JsonView(std::ostream& out, ConsoleView& text) : out_(out), text_(text) {}

    void Start(const RunStart& start) override;
    void Message(int messageId, const std::string& caption, const std::string& text) override;
    void Progress(const ProgressSnapshot& progress) override;
    void ProgressEnded(const ProgressSnapshot& progress) override;
    void Check(const CheckReport& check) override;
    void Columns(const std::vector<ColumnRow>& rows) override;
    void Interrupt(InterruptAction action) override;
    void LogLine(const std::string& line) override { text_.LogLine(line); }
    void Notice(const std::string& text) override { text_.Notice(text); }
    void Outcome(RunResult result) override;

private:
    void EmitProgress(const ProgressSnapshot& progress, bool ended);

    std::ostream& out_;
    ConsoleView& text_;
    // The last progress event, so that repeats of the same state are left out.
    bool progressEmitted_ = false;
    ProgressSnapshot emitted_;
};

}  // namespace korvel::cli
