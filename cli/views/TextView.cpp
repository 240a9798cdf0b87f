#include "cli/views/TextView.h"

#include "cli/views/ProgressText.h"
#include "cli/views/SafeText.h"

#include <sstream>

namespace korvel::cli {
namespace {

constexpr int kKindWidth = 10;
constexpr int kVersionWidth = 9;
constexpr int kChecksumWidth = 10;

std::string Cell(const std::string& text, int width)
{
    std::string cell = text.empty() ? "-" : TerminalSafe(text);
    if (cell.size() < static_cast<std::size_t>(width)) {
        cell.resize(static_cast<std::size_t>(width), ' ');
    } else {
        cell += ' ';
    }
    return cell;
}

// Caption on its own line, then the text indented below it.
std::string MessageLines(const std::string& caption, const std::string& text)
{
    std::string lines = TerminalSafe(caption) + "\n";
    std::istringstream body(TerminalSafe(text));
    for (std::string line; std::getline(body, line);) {
        lines += "  " + line + "\n";
    }
    return lines;
}

}  // namespace

TextView::TextView(std::ostream& out, std::ostream& err, std::optional<TerminalLine> terminal)
    : out_(out), err_(err), terminal_(std::move(terminal))
{}

void TextView::Start(const RunStart& start)
{
    download_ = start.download;
}

void TextView::Message(int /*messageId*/, const std::string& caption, const std::string& text)
{
    WriteAbove(err_, MessageLines(caption, text));
}

void TextView::Progress(const ProgressSnapshot& progress)
{
    if (!windowOpen_) {
        windowOpen_ = true;
        shownMessage_.clear();
        plainWritten_ = false;
    }
    last_ = progress;
    ShowStageMessage(progress);
    if (terminal_) {
        DrawBar(progress);
        return;
    }
    // A line when the percentage moved, at most once a second.
    const bool first = !plainWritten_;
    if (first
        || (progress.percent != plainPercent_ && progress.elapsedMs - plainWrittenAtMs_ >= kPlainLineIntervalMs)) {
        WritePlain(progress);
    }
}

void TextView::ProgressEnded(const ProgressSnapshot& progress)
{
    if (!windowOpen_) {
        return;
    }
    windowOpen_ = false;
    if (terminal_) {
        DrawBar(progress);
        // The final state stays on screen.
        out_ << '\n' << std::flush;
        barOnScreen_.clear();
        return;
    }
    // The end is never left out for the once-a-second rule.
    if (progress.percent != plainPercent_) {
        WritePlain(progress);
    }
}

void TextView::WritePlain(const ProgressSnapshot& progress)
{
    out_ << ProgressPlainLine(progress) << '\n' << std::flush;
    plainWritten_ = true;
    plainPercent_ = progress.percent;
    plainWrittenAtMs_ = progress.elapsedMs;
}

void TextView::ShowStageMessage(const ProgressSnapshot& progress)
{
    if (progress.message.empty() || progress.message == shownMessage_) {
        return;
    }
    shownMessage_ = progress.message;
    WriteAbove(out_, TerminalSafe(progress.caption) + ": " + TerminalSafe(OneLine(progress.message)) + "\n");
}

void TextView::Check(const CheckReport& check)
{
    if (!check.ready) {
        return;
    }
    std::string verdict;
    if (check.upToDate) {
        verdict = "The printer is up to date.";
    } else if (check.forced) {
        verdict = download_ ? "Identification and version comparison skipped (-frcdlm); sending the whole package."
                            : "Identification and version comparison skipped (-frcdlm); --download sends the whole "
                              "package.";
    } else {
        verdict =
            download_ ? "An update is available; downloading it." : "An update is available; --download installs it.";
    }
    WriteAbove(out_, verdict + "\n");
}

void TextView::Columns(const std::vector<ColumnRow>& rows)
{
    std::string table = Cell("Data", kKindWidth) + Cell("Package", kVersionWidth) + Cell("Before", kVersionWidth)
                        + Cell("Checksum", kChecksumWidth) + Cell("After", kVersionWidth) + "Checksum\n";
    for (const ColumnRow& row : rows) {
        std::string line = Cell(row.kind, kKindWidth) + Cell(row.packageVersion, kVersionWidth)
                           + Cell(row.beforeVersion, kVersionWidth) + Cell(row.beforeChecksum, kChecksumWidth)
                           + Cell(row.afterVersion, kVersionWidth)
                           + (row.afterChecksum.empty() ? "-" : TerminalSafe(row.afterChecksum));
        table += line + "\n";
    }
    WriteAbove(out_, table);
}

void TextView::Interrupt(InterruptAction action)
{
    switch (action) {
    case InterruptAction::Warned:
        WriteAbove(err_,
                   "Interrupt: stopping now may leave the printer in download mode. The update goes on;\n"
                   "  press Ctrl-C again within 5 seconds to stop it safely.\n");
        break;
    case InterruptAction::Stopping:
        WriteAbove(err_,
                   "Stopping: the current transfer fails and the printer is switched back to normal mode.\n"
                   "  Please wait.\n");
        break;
    case InterruptAction::AlreadyStopping:
        WriteAbove(err_, "Stopping: please wait until the printer is back in normal mode.\n");
        break;
    }
}

void TextView::LogLine(const std::string& line)
{
    WriteAbove(err_, TerminalSafe(OneLine(line)) + "\n");
}

void TextView::Notice(const std::string& text)
{
    WriteAbove(err_, TerminalSafe(text) + "\n");
}

void TextView::Outcome(RunResult /*result*/)
{
    // The messages and the exit status say it.
}

void TextView::WriteAbove(std::ostream& stream, const std::string& lines)
{
    const std::string bar = barOnScreen_;
    ClearBar();
    stream << lines << std::flush;
    if (!bar.empty()) {
        DrawBar(last_);
    }
}

void TextView::ClearBar()
{
    if (!terminal_ || barOnScreen_.empty()) {
        return;
    }
    if (terminal_->clearToEnd.empty()) {
        out_ << '\r' << std::string(barOnScreen_.size(), ' ') << '\r';
    } else {
        out_ << '\r' << terminal_->clearToEnd;
    }
    out_ << std::flush;
    barOnScreen_.clear();
}

void TextView::DrawBar(const ProgressSnapshot& progress)
{
    // Room is left for the terminal's echo of ^C, so that the line never wraps.
    constexpr int kEchoRoom = 3;
    const int width = (terminal_->width ? terminal_->width() : 80) - kEchoRoom;
    const std::string line = ProgressBarLine(progress, width);
    if (line == barOnScreen_) {
        return;
    }
    out_ << '\r' << line;
    if (line.size() < barOnScreen_.size()) {
        if (terminal_->clearToEnd.empty()) {
            out_ << std::string(barOnScreen_.size() - line.size(), ' ');
        } else {
            out_ << terminal_->clearToEnd;
        }
    }
    out_ << std::flush;
    barOnScreen_ = line;
}

}  // namespace korvel::cli
