/*
 * Writes a bench as JSON lines on out. Each run's events pass through with the printer's location
 * added. A failed outcome is made up for a run that ended without one or was ended by a signal.
 * One summary event closes the bench, and standard-error lines reach err only when verbose.
 */
#include "cli/bench/BenchJson.h"

#include "cli/views/SafeText.h"

namespace korvel::cli {
namespace {

using nlohmann::json;

void Emit(std::ostream& out, const json& event)
{
    // One event per line, flushed at once so a reading program sees it as it happens; invalid
    // UTF-8 is replaced instead of making dump throw.
    out << event.dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
}

json KindsOf(const BenchPrinter& printer)
{
    json kinds = json::array();
    for (const ColumnRow& row : printer.columns) {
        kinds.push_back({{"kind", row.kind}, {"before", row.beforeVersion}, {"after", row.afterVersion}});
    }
    return kinds;
}

}  // namespace

void BenchJson::Event(const BenchPrinter& printer, const json& event)
{
    // A copy, so the caller's event stays untouched; a "printer" field the run wrote itself is
    // overwritten by the bench's location.
    json tagged = event;
    tagged["printer"] = printer.location;
    Emit(out_, tagged);
}

void BenchJson::ErrorLine(const BenchPrinter& printer, const std::string& line)
{
    if (verbose_) {
        err_ << printer.location << ": " << TerminalSafeUtf8(line) << '\n' << std::flush;
    }
}

void BenchJson::Ended(const BenchPrinter& printer)
{
    // A run that ended without its outcome (a crash) still gets one.
    if (printer.result && printer.signal == 0) {
        return;
    }
    json outcome = {{"event", "outcome"},
                    {"result", ResultName(RunResult::Failed)},
                    {"status", printer.exitStatus},
                    {"printer", printer.location}};
    if (printer.signal != 0) {
        outcome["signal"] = printer.signal;
    }
    Emit(out_, outcome);
}

void BenchJson::Summary(const std::vector<BenchPrinter>& printers, bool allWell)
{
    json each = json::array();
    for (const BenchPrinter& printer : printers) {
        each.push_back({{"printer", printer.location},
                        {"unit", printer.unit.empty() ? json(nullptr) : json(printer.unit)},
                        {"result", ResultName(printer.FinalResult())},
                        {"status", printer.exitStatus},
                        {"kinds", KindsOf(printer)}});
    }
    Emit(out_, {{"event", "summary"},
                {"all_ended_well", allWell},
                {"status", allWell ? 0 : ExitStatus(RunResult::SomeFailed)},
                {"printers", each}});
}

}  // namespace korvel::cli
