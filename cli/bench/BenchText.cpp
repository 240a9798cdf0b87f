/*
 * Draws a bench for people in one of two modes, chosen by Board. Where the terminal can move the
 * cursor up, every event redraws the whole board of one line per printer, and error lines are
 * written in above it. Elsewhere, each event that says something new becomes one plain line that
 * starts with the printer's location. In plain mode, progress lines are thinned per printer
 * through plainProgress_. Both modes end with the aligned table of every printer's versions and
 * result.
 */
#include "cli/bench/BenchText.h"

#include "cli/views/ProgressText.h"
#include "cli/views/SafeText.h"
#include "ui/TranslateNoop.h"

#include <algorithm>
#include <array>

namespace korvel::cli {
namespace {

using nlohmann::json;

// The spaces between columns in the table, and after the location on the board.
constexpr std::size_t kGap = 2;

std::string Text(const json& event, const char* key)
{
    const auto found = event.find(key);
    return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Padded by the columns it takes: a translated word may be wider than its bytes say.
std::string Padded(std::string text, std::size_t width)
{
    const std::size_t columns = DisplayWidth(text);
    if (columns < width) {
        text.append(width - columns, ' ');
    }
    return text;
}

std::string OrDash(const std::string& text)
{
    // An empty field shows as a dash, so the table has no blank cells.
    return text.empty() ? "-" : TerminalSafe(OneLine(text));
}

std::string InterruptText(const std::string& action)
{
    if (action == "warned") {
        return ShownLine(
            KORVEL_TRANSLATE_NOOP("CommandLine", "Ctrl-C: the update goes on; press Ctrl-C again to stop it"));
    }
    if (action == "stopping") {
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "Ctrl-C: stopping, the printer is switched back"));
    }
    // Any other action, an unknown one included, reads as already stopping.
    return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "Ctrl-C: already stopping"));
}

// The result names are the scripts'; a person reads them in their language.
std::string ShownResult(RunResult result)
{
    return ShownLine(std::string(ResultName(result)).c_str());
}

std::string ShownResult(const BenchPrinter& printer)
{
    std::string shown = ShownResult(printer.FinalResult());
    // The signal's number is appended, e.g. failed (ended by signal 9).
    if (printer.signal != 0) {
        shown +=
            ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", " (ended by signal %1)"), std::to_string(printer.signal));
    }
    return shown;
}

std::string ShownLastMessage(const BenchPrinter& printer)
{
    return ShownMessageLine(printer.lastCaption, printer.lastText);
}

std::string ShownChecking()
{
    return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "checking"));
}

// What a printer's line on the board says after its location.
std::string State(const BenchPrinter& printer, int width)
{
    // An ended printer shows its result and, if it had one, its last message. A running one shows
    // an open progress window first, then its last message, then the check's verdict, and
    // "checking" before any of these.
    if (printer.ended) {
        const std::string state = ShownResult(printer);
        return printer.lastMessage.empty() ? state : state + "  " + ShownLastMessage(printer);
    }
    if (printer.progress) {
        return ProgressBarLine(*printer.progress, width);
    }
    if (!printer.lastMessage.empty()) {
        return ShownLastMessage(printer);
    }
    return printer.verdict.empty() ? ShownChecking() : ShownLine(printer.verdict.c_str());
}

using TableRow = std::array<std::string, 6>;

// A printer's rows of the table: one per kind that has a version anywhere,
// its place, unit and result on the first.
void AddRows(const BenchPrinter& printer, std::vector<TableRow>& rows)
{
    bool first = true;
    const std::string result = ShownResult(printer.FinalResult());
    for (const ColumnRow& column : printer.columns) {
        // A kind with no version anywhere adds no row.
        if (column.packageVersion.empty() && column.beforeVersion.empty() && column.afterVersion.empty()) {
            continue;
        }
        rows.push_back({first ? printer.location : "", first ? OrDash(printer.unit) : "",
                        TerminalSafe(OneLine(column.kind)), OrDash(column.beforeVersion), OrDash(column.afterVersion),
                        first ? result : ""});
        first = false;
    }
    // A printer without a single versioned kind still gets one row of dashes, so every printer is
    // in the table.
    if (first) {
        rows.push_back({printer.location, OrDash(printer.unit), "-", "-", "-", result});
    }
}

std::string Aligned(const std::vector<TableRow>& rows)
{
    std::array<std::size_t, std::tuple_size_v<TableRow>> widths{};
    for (const TableRow& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
        }
    }
    std::string table;
    for (const TableRow& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            // Every column but the last is padded to its widest cell plus the gap. E.g. a widest
            // cell of 8 pads "abc" to 10 columns; the last cell is left unpadded.
            line += column + 1 < row.size() ? Padded(row[column], widths[column] + kGap) : row[column];
        }
        // Drops the padding that empty last cells leave. On an all-space line find_last_not_of
        // gives npos, npos + 1 wraps to 0, and the line is emptied.
        line.erase(line.find_last_not_of(' ') + 1);
        table += line + '\n';
    }
    return table;
}

}  // namespace

BenchText::BenchText(std::ostream& out, std::ostream& err, std::optional<TerminalLine> terminal, bool verbose)
    : out_(out), err_(err), terminal_(std::move(terminal)), verbose_(verbose)
{}

void BenchText::Started(const std::vector<BenchPrinter>& printers)
{
    for (const BenchPrinter& printer : printers) {
        printers_.push_back(&printer);
        // The board keeps pointers into the bench's vector, which Bench does not resize after
        // Started.
        locationWidth_ = std::max(locationWidth_, DisplayWidth(printer.location));
    }
    if (Board()) {
        Redraw();
    } else {
        for (const BenchPrinter& printer : printers) {
            // Plain mode begins with one checking line per printer, since nothing more is written
            // for a printer until its first event.
            out_ << printer.location << ": " << ShownChecking() << "\n";
        }
        out_ << std::flush;
    }
}

void BenchText::Event(const BenchPrinter& printer, const json& event)
{
    if (Board()) {
        Redraw();
    } else {
        WritePlain(printer, event);
    }
}

void BenchText::WritePlain(const BenchPrinter& printer, const json& event)
{
    const std::string kind = Text(event, "event");
    std::string line;
    if (kind == "check") {
        const std::string verdict = ShownLine(printer.verdict.c_str());
        line = printer.unit.empty() ? verdict
                                    : ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "unit %1: %2"),
                                                {TerminalSafe(OneLine(printer.unit)), verdict});
    } else if (kind == "message") {
        line = ShownLastMessage(printer);
    } else if (kind == "interrupt") {
        line = InterruptText(Text(event, "action"));
    } else if (kind == "progress") {
        // A line when a stage starts and ends, and at most one a second between.
        const bool ended = !printer.progress;
        // Per printer, by location; a printer's first progress event starts from an empty
        // snapshot.
        auto& written = plainProgress_[printer.location];
        // Once the window has closed, the last written snapshot stands in, so the done line can
        // name its stage.
        const ProgressSnapshot now = printer.progress.value_or(written);
        const bool fresh = now.caption != written.caption;
        // E.g. after a line at 2300 ms, the next line of the same stage comes at 3300 ms or later;
        // a new caption or the close is written at once.
        if (ended || fresh || now.elapsedMs >= written.elapsedMs + kPlainLineIntervalMs) {
            line = ended ? ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "%1 done"),
                                     ShownProgressCaption(written.caption))
                         : ProgressPlainLine(now);
            // Reset after a close, so the next stage's first event has a caption that differs and
            // counts as fresh.
            written = ended ? ProgressSnapshot{} : now;
        }
    }
    if (!line.empty()) {
        out_ << printer.location << ": " << line << '\n' << std::flush;
    }
}

void BenchText::ErrorLine(const BenchPrinter& printer, const std::string& line)
{
    if (!verbose_) {
        return;
    }
    const std::string text = printer.location + ": " + TerminalSafeUtf8(line);
    if (Board()) {
        WriteAboveBoard(text);
    } else {
        err_ << text << '\n' << std::flush;
    }
}

void BenchText::Ended(const BenchPrinter& printer)
{
    if (Board()) {
        Redraw();
        return;
    }
    // In plain mode, each printer gets one result line as it ends.
    out_ << printer.location << ": " << ShownResult(printer) << '\n' << std::flush;
}

void BenchText::Summary(const std::vector<BenchPrinter>& printers, bool allWell)
{
    // Both modes write the table after a blank line, below the board or the plain lines.
    out_ << '\n' << BenchTable(printers);
    out_ << (allWell ? ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "Every printer ended well."))
                     : ShownLine(KORVEL_TRANSLATE_NOOP(
                         "CommandLine",
                         "Not every printer ended well (status 12, some-failed); each one's status is above.")))
         << '\n'
         << std::flush;
}

void BenchText::Redraw()
{
    // At least 20 columns. E.g. width 80 with a location width of 12 gives a prefix of 14 and a
    // state width of 65, never less than 10.
    const int width = std::max(terminal_->width(), 20);
    std::string board;
    for (const BenchPrinter* printer : printers_) {
        const std::size_t prefix = locationWidth_ + kGap;
        std::string line =
            Padded(printer->location, prefix) + State(*printer, std::max(width - static_cast<int>(prefix) - 1, 10));
        // The last column stays free, so that no terminal wraps the line.
        line = FitDisplayWidth(line, static_cast<std::size_t>(width - 1));
        // Without a clear-to-end sequence, trailing spaces overwrite whatever longer line was
        // drawn there before.
        if (terminal_->clearToEnd.empty()) {
            line = Padded(line, static_cast<std::size_t>(width - 1));
        }
        board += "\r" + line + terminal_->clearToEnd + "\n";
    }
    // Nothing is written while the board is unchanged and wholly on screen. WriteAboveBoard sets
    // linesOnScreen_ to 0, which forces a draw.
    if (board == lastBoard_ && linesOnScreen_ == printers_.size()) {
        return;
    }
    std::string screen;
    // Moves up over the board last drawn so the new one overwrites it; on the first draw there is
    // nothing to move over.
    for (std::size_t line = 0; line < linesOnScreen_; ++line) {
        screen += terminal_->lineUp;
    }
    lastBoard_ = board;
    linesOnScreen_ = printers_.size();
    out_ << screen << board << std::flush;
}

void BenchText::WriteAboveBoard(const std::string& line)
{
    std::string screen;
    for (std::size_t up = 0; up < linesOnScreen_; ++up) {
        screen += terminal_->lineUp;
    }
    // Goes back to the board's top row and writes the line over it, clearing the rest of that row.
    out_ << screen << '\r' << line << terminal_->clearToEnd << '\n';
    // The board goes on below the line.
    linesOnScreen_ = 0;
    Redraw();
}

std::string BenchTable(const std::vector<BenchPrinter>& printers)
{
    // The header row goes through ShownLine like every other word of the table, so its widths
    // count as the reader sees them.
    std::vector<TableRow> rows{{ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "location")),
                                ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "unit")),
                                ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "kind")),
                                ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "before")),
                                ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "after")),
                                ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "result"))}};
    for (const BenchPrinter& printer : printers) {
        AddRows(printer, rows);
    }
    return Aligned(rows);
}

}  // namespace korvel::cli
