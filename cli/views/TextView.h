// The run for people: columns, verdicts and progress on standard output,
// messages and notices on standard error. On a terminal each progress window
// is one line redrawn in place, and other lines are written above it; elsewhere
// progress is a plain line at most once a second.
#pragma once

#include "cli/views/ConsoleView.h"
#include "cli/views/TerminalLine.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace korvel::cli {

class TextView final : public ConsoleView {
public:
    // terminal describes out when it is a terminal.
    TextView(std::ostream& out, std::ostream& err, std::optional<TerminalLine> terminal);

    void Start(const RunStart& start) override;
    void Message(int messageId, const std::string& caption, const std::string& text) override;
    void Progress(const ProgressSnapshot& progress) override;
    void ProgressEnded(const ProgressSnapshot& progress) override;
    void Check(const CheckReport& check) override;
    void Columns(const std::vector<ColumnRow>& rows) override;
    void Interrupt(InterruptAction action) override;
    void LogLine(const std::string& line) override;
    void Notice(const std::string& text) override;
    void Outcome(RunResult result) override;

    static constexpr std::uint32_t kPlainLineIntervalMs = 1000;

private:
    // Lines other than progress: the bar steps aside and comes back after.
    void WriteAbove(std::ostream& stream, const std::string& lines);
    void ShowStageMessage(const ProgressSnapshot& progress);
    void DrawBar(const ProgressSnapshot& progress);
    void ClearBar();
    void WritePlain(const ProgressSnapshot& progress);

    std::ostream& out_;
    std::ostream& err_;
    std::optional<TerminalLine> terminal_;
    bool download_ = false;

    // The current progress window.
    bool windowOpen_ = false;
    std::string shownMessage_;
    ProgressSnapshot last_;
    // Terminal: the line on screen, empty when none.
    std::string barOnScreen_;
    // Plain: whether this window has a line yet, its percentage and time.
    bool plainWritten_ = false;
    int plainPercent_ = 0;
    std::uint32_t plainWrittenAtMs_ = 0;
};

}  // namespace korvel::cli
