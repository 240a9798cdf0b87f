/*
 * Turns run events into console output for people. Progress opens a window, stores the snapshot in
 * last_ and shows any new stage message; then, on a terminal, DrawBar redraws one line in place,
 * and elsewhere WritePlain prints a line at most once a second. ProgressEnded closes the window.
 * Every other kind of output goes through WriteAbove, which erases the bar, writes its lines and
 * redraws the bar from last_, so barOnScreen_ and last_ are shared by all methods. Start must come
 * before Check, because Check chooses its wording from download_.
 */
#include "cli/views/TextView.h"

#include "cli/views/ProgressText.h"
#include "cli/views/SafeText.h"
#include "translations/ShownText.h"
#include "ui/TranslateNoop.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace korvel::cli {
namespace {

// These are minimum widths: Columns widens a column when its translated heading needs more room.
constexpr int kKindWidth = 10;
constexpr int kVersionWidth = 9;
constexpr int kChecksumWidth = 10;

// Padded by the columns it takes: a translated heading may be wider than its bytes say.
std::string Padded(std::string cell, int width)
{
    // Counts display columns, not bytes. For example, "Data" at width 10 takes 4 columns and gets
    // 6 spaces. A cell that is already 12 columns wide gets a single space, so neighbouring cells
    // never run together, but that row loses its alignment.
    const std::size_t columns = DisplayWidth(cell);
    if (columns < static_cast<std::size_t>(width)) {
        cell.append(static_cast<std::size_t>(width) - columns, ' ');
    } else {
        cell += ' ';
    }
    return cell;
}

std::string Cell(const std::string& text, int width)
{
    // An empty field becomes "-" so that its column still holds a visible cell.
    return Padded(text.empty() ? "-" : TerminalSafe(text), width);
}

// Caption on its own line, then the text indented below it.
std::string MessageLines(const std::string& caption, const std::string& text)
{
    // Escaped first: the translation matches the English the workflow wrote.
    std::string lines = ShownText(trctx::kMessageBox, TerminalSafe(caption)) + "\n";
    // Each line of the translated body is indented two spaces. A final newline in the body does
    // not produce an extra empty line.
    std::istringstream body(ShownMessage(TerminalSafe(text)));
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
    // Kept only for Check, which words its verdict differently when the run downloads.
    download_ = start.download;
}

void TextView::Message(int /*messageId*/, const std::string& caption, const std::string& text)
{
    WriteAbove(err_, MessageLines(caption, text));
}

void TextView::Progress(const ProgressSnapshot& progress)
{
    // The first snapshot after a window closed resets the per-window state. A repeated stage
    // message is then shown again, and the new window gets its first plain line.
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
    // For example, with 40% written at 2500 ms, 41% arriving at 3200 ms is skipped (700 < 1000),
    // and 41% arriving at 3600 ms is written.
    if (first
        || (progress.percent != plainPercent_ && progress.elapsedMs - plainWrittenAtMs_ >= kPlainLineIntervalMs)) {
        WritePlain(progress);
    }
}

void TextView::ProgressEnded(const ProgressSnapshot& progress)
{
    // An end without an open window does nothing, so a repeated end draws nothing twice.
    if (!windowOpen_) {
        return;
    }
    windowOpen_ = false;
    if (terminal_) {
        DrawBar(progress);
        // The final state stays on screen.
        out_ << '\n' << std::flush;
        // Forgetting the bar means a later WriteAbove neither erases nor redraws this final line.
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
    // Only a message that differs from the one last shown in this window is printed.
    if (progress.message.empty() || progress.message == shownMessage_) {
        return;
    }
    shownMessage_ = progress.message;
    WriteAbove(out_, ShownText(trctx::kStringTable, TerminalSafe(progress.caption)) + ": "
                         + OneLine(ShownMessage(TerminalSafe(progress.message))) + "\n");
}

void TextView::Check(const CheckReport& check)
{
    if (!check.ready) {
        return;
    }
    std::string verdict;
    // Checked in this order: up to date, then forced, then an update is available.
    if (check.upToDate) {
        verdict = ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "The printer is up to date."));
    } else if (check.forced) {
        verdict =
            download_ ? ShownLine(KORVEL_TRANSLATE_NOOP(
                "CommandLine", "Identification and version comparison skipped (-frcdlm); sending the whole package."))
                      : ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine",
                                                        "Identification and version comparison skipped (-frcdlm); "
                                                        "--download sends the whole package."));
    } else {
        verdict =
            download_
                ? ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "An update is available; downloading it."))
                : ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "An update is available; --download installs it."));
    }
    WriteAbove(out_, verdict + "\n");
}

void TextView::Columns(const std::vector<ColumnRow>& rows)
{
    // Each column is as wide as its heading needs, in the reader's language.
    struct Column {
        const char* heading;
        int width;
    };
    std::array columns{Column{KORVEL_TRANSLATE_NOOP("CommandLine", "Data"), kKindWidth},
                       Column{KORVEL_TRANSLATE_NOOP("CommandLine", "Package"), kVersionWidth},
                       Column{KORVEL_TRANSLATE_NOOP("CommandLine", "Before"), kVersionWidth},
                       Column{KORVEL_TRANSLATE_NOOP("CommandLine", "Checksum"), kChecksumWidth},
                       Column{KORVEL_TRANSLATE_NOOP("CommandLine", "After"), kVersionWidth},
                       Column{KORVEL_TRANSLATE_NOOP("CommandLine", "Checksum"), 0}};
    std::string table;
    for (Column& column : columns) {
        const std::string heading = ShownLine(column.heading);
        // The last column has width 0, so its heading is not padded and the line has no trailing
        // space.
        if (column.width == 0) {
            table += heading;
            continue;
        }
        // For example, a translated "Package" 12 columns wide widens its column from 9 to 13.
        column.width = std::max(column.width, static_cast<int>(DisplayWidth(heading)) + 1);
        table += Padded(heading, column.width);
    }
    table += "\n";
    for (const ColumnRow& row : rows) {
        // The last cell is escaped but not padded, matching its heading.
        std::string line = Cell(row.kind, columns[0].width) + Cell(row.packageVersion, columns[1].width)
                           + Cell(row.beforeVersion, columns[2].width) + Cell(row.beforeChecksum, columns[3].width)
                           + Cell(row.afterVersion, columns[4].width)
                           + (row.afterChecksum.empty() ? "-" : TerminalSafe(row.afterChecksum));
        table += line + "\n";
    }
    WriteAbove(out_, table);
}

void TextView::Interrupt(InterruptAction action)
{
    switch (action) {
    case InterruptAction::Warned:
        // These texts already end in a newline, so none is added.
        WriteAbove(err_, ShownLine(KORVEL_TRANSLATE_NOOP(
                             "CommandLine",
                             "Interrupt: stopping now may leave the printer in download mode. The update goes on;\n"
                             "  press Ctrl-C again within 5 seconds to stop it safely.\n")));
        break;
    case InterruptAction::Stopping:
        WriteAbove(err_, ShownLine(KORVEL_TRANSLATE_NOOP(
                             "CommandLine",
                             "Stopping: the current transfer fails and the printer is switched back to normal mode.\n"
                             "  Please wait.\n")));
        break;
    case InterruptAction::AlreadyStopping:
        WriteAbove(err_, ShownLine(KORVEL_TRANSLATE_NOOP(
                             "CommandLine", "Stopping: please wait until the printer is back in normal mode.\n")));
        break;
    }
}

void TextView::LogLine(const std::string& line)
{
    // Folded to one line before escaping, so a multi-line log entry cannot break the bar.
    WriteAbove(err_, TerminalSafe(OneLine(line)) + "\n");
}

void TextView::Notice(const std::string& text)
{
    // Written as given, without escaping.
    WriteAbove(err_, text + "\n");
}

void TextView::Outcome(RunResult /*result*/)
{
    // The messages and the exit status say it.
}

void TextView::WriteAbove(std::ostream& stream, const std::string& lines)
{
    // Copied because ClearBar empties barOnScreen_, and the copy decides whether the bar comes
    // back.
    const std::string bar = barOnScreen_;
    ClearBar();
    stream << lines << std::flush;
    if (!bar.empty()) {
        // Redrawn from the last snapshot, so the bar ends up below the new lines.
        DrawBar(last_);
    }
}

void TextView::ClearBar()
{
    if (!terminal_ || barOnScreen_.empty()) {
        return;
    }
    if (terminal_->clearToEnd.empty()) {
        // Without a clear capability, the bar is overwritten with as many spaces as it has bytes,
        // and the cursor returns to the line start.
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
    // A terminal without a width function counts as 80 columns, leaving 77 for the bar.
    const int width = (terminal_->width ? terminal_->width() : 80) - kEchoRoom;
    const std::string line = ProgressBarLine(progress, width);
    // An unchanged line is not written again, which avoids redundant output.
    if (line == barOnScreen_) {
        return;
    }
    out_ << '\r' << line;
    // A shorter line would leave the tail of the old one visible. For example, replacing 60 bytes
    // with 55 writes 5 spaces, or clears to the end.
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
