/*
 * Folds a run's JSON events into the BenchPrinter that the views draw. Take dispatches on the
 * event's "event" field to small readers that take a missing or mistyped field as empty, zero or
 * false. End records how the process ended, and FinalResult joins both into one RunResult. An
 * event of an unknown kind, or one that is not an object, changes nothing.
 */
#include "cli/bench/BenchPrinter.h"

#include "cli/views/SafeText.h"
#include "ui/TranslateNoop.h"

#include <algorithm>

namespace korvel::cli {
namespace {

using nlohmann::json;

// A text field of an event; "" when it is missing or of another type.
std::string Text(const json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool Flag(const json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::uint32_t Milliseconds(const json& object, const char* key)
{
    const auto found = object.find(key);
    // Only a non-negative integer counts; a negative or fractional time reads as 0.
    return found != object.end() && found->is_number_unsigned() ? found->get<std::uint32_t>() : 0;
}

std::string PairText(const json& kind, const char* side)
{
    const auto found = kind.find(side);
    // A side is an object such as {"version": "1.2"}; anything else gives an empty version.
    return found != kind.end() && found->is_object() ? Text(*found, "version") : std::string();
}

ProgressSnapshot Snapshot(const json& event)
{
    ProgressSnapshot progress{.caption = Text(event, "stage"),
                              .message = Text(event, "message"),
                              .percent = 0,
                              .elapsedMs = Milliseconds(event, "elapsed_ms")};
    if (const auto percent = event.find("percent"); percent != event.end() && percent->is_number_integer()) {
        // Clamped, so a reported 130 draws a full bar and -5 an empty one.
        progress.percent = std::clamp(percent->get<int>(), 0, 100);
    }
    if (const auto remaining = event.find("remaining_ms");
        remaining != event.end() && remaining->is_number_unsigned()) {
        // Set only when the run reports it; otherwise the snapshot keeps its default.
        progress.remainingMs = remaining->get<std::uint32_t>();
    }
    return progress;
}

std::vector<ColumnRow> Columns(const json& event)
{
    std::vector<ColumnRow> rows;
    const auto kinds = event.find("kinds");
    if (kinds == event.end() || !kinds->is_array()) {
        return rows;
    }
    for (const json& kind : *kinds) {
        if (kind.is_object()) {
            // The checksums stay empty: the events carry versions only.
            rows.push_back({.kind = Text(kind, "kind"),
                            .packageVersion = PairText(kind, "package"),
                            .beforeVersion = PairText(kind, "before"),
                            .beforeChecksum = {},
                            .afterVersion = PairText(kind, "after"),
                            .afterChecksum = {}});
        }
    }
    return rows;
}

std::string Verdict(const json& event)
{
    // up_to_date wins over ready. The English text is stored, and the views translate it only when
    // they draw it.
    if (Flag(event, "up_to_date")) {
        return KORVEL_TRANSLATE_NOOP("CommandLine", "up to date");
    }
    return Flag(event, "ready") ? KORVEL_TRANSLATE_NOOP("CommandLine", "update available")
                                : KORVEL_TRANSLATE_NOOP("CommandLine", "not ready");
}

}  // namespace

void BenchPrinter::Take(const json& event)
{
    if (!event.is_object()) {
        return;
    }
    const std::string kind = Text(event, "event");
    if (kind == "check") {
        unit = Text(event, "unit");
        verdict = Verdict(event);
    } else if (kind == "columns") {
        columns = Columns(event);
    } else if (kind == "progress") {
        progress = Snapshot(event);
        // An ended progress event closes the window: the snapshot just taken is dropped, so the
        // board falls back to the last message or the verdict.
        if (Flag(event, "ended")) {
            progress.reset();
        }
    } else if (kind == "message") {
        lastCaption = Text(event, "caption");
        lastText = Text(event, "text");
        // BenchText checks the joined line for emptiness and draws from the two parts.
        lastMessage = OneLine(lastCaption + ": " + lastText);
    } else if (kind == "outcome") {
        result = ResultNamed(Text(event, "result"));
    }
}

void BenchPrinter::End(int status, int endedBySignal)
{
    ended = true;
    exitStatus = status;
    signal = endedBySignal;
    // A process that has ended shows no progress bar, even if its last progress event never said
    // ended.
    progress.reset();
}

RunResult BenchPrinter::FinalResult() const
{
    // A process that a signal ended failed, whatever it had said before.
    return ended && signal == 0 && result ? *result : RunResult::Failed;
}

}  // namespace korvel::cli
