/*
 * Turns each view event into one nlohmann::json object and writes it as a line through Emit.
 * Message and Interrupt also go to the text view, so they reach standard error; LogLine and Notice
 * go only there. Progress keeps the last emitted snapshot to drop repeats, and ProgressEnded
 * always emits and then forgets it.
 */
#include "cli/views/JsonView.h"

#include "ui/StringTable.h"

#include <nlohmann/json.hpp>

namespace korvel::cli {
namespace {

using nlohmann::json;

// dump(-1) writes compact JSON with no newline inside, so one event is one line; the flush lets a
// reader see it at once.
void Emit(std::ostream& out, const json& event)
{
    // Printer texts may hold any bytes: invalid UTF-8 is replaced, never thrown.
    out << event.dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
}

const char* InterruptName(InterruptAction action)
{
    switch (action) {
    case InterruptAction::Warned:
        return "warned";
    case InterruptAction::Stopping:
        return "stopping";
    case InterruptAction::AlreadyStopping:
        return "already-stopping";
    }
    // Only reached with a value outside the enum.
    return "";
}

}  // namespace

void JsonView::Start(const RunStart& start)
{
    Emit(out_, {{"event", "start"},
                {"program", "korvel-update-cli"},
                {"version", KORVEL_TOOL_VERSION},
                {"download", start.download},
                {"forced", start.forced}});
}

void JsonView::Message(int messageId, const std::string& caption, const std::string& text)
{
    text_.Message(messageId, caption, text);
    Emit(out_, {{"event", "message"},
                {"id", messageId == str::kNoStringId ? json(nullptr) : json(messageId)},
                {"caption", caption},
                {"text", text}});
}

void JsonView::Progress(const ProgressSnapshot& progress)
{
    // Times are not compared: 35% at 0:34 and then 35% at 0:35 give one event, so a ticking clock
    // alone emits nothing.
    if (progressEmitted_ && progress.caption == emitted_.caption && progress.message == emitted_.message
        && progress.percent == emitted_.percent) {
        return;
    }
    EmitProgress(progress, false);
}

void JsonView::ProgressEnded(const ProgressSnapshot& progress)
{
    EmitProgress(progress, true);
    // Forgotten after the final event, so the next window's first snapshot is emitted even when it
    // equals this one.
    progressEmitted_ = false;
}

void JsonView::EmitProgress(const ProgressSnapshot& progress, bool ended)
{
    Emit(out_, {{"event", "progress"},
                {"stage", progress.caption},
                {"message", progress.message},
                {"percent", progress.percent},
                {"elapsed_ms", progress.elapsedMs},
                {"remaining_ms", progress.remainingMs ? json(*progress.remainingMs) : json(nullptr)},
                {"ended", ended}});
    progressEmitted_ = true;
    emitted_ = progress;
}

void JsonView::Check(const CheckReport& check)
{
    // update_available is ready and not up to date: ready with up_to_date false gives true; a
    // printer not ready gives false whatever up_to_date says.
    Emit(out_, {{"event", "check"},
                {"ready", check.ready},
                {"up_to_date", check.upToDate},
                {"update_available", check.ready && !check.upToDate},
                {"forced", check.forced},
                {"unit", check.unit.empty() ? json(nullptr) : json(check.unit)}});
}

void JsonView::Columns(const std::vector<ColumnRow>& rows)
{
    // Started as an array, so no rows give [] rather than null.
    json kinds = json::array();
    for (const ColumnRow& row : rows) {
        kinds.push_back({{"kind", row.kind},
                         {"package", {{"version", row.packageVersion}}},
                         {"before", {{"version", row.beforeVersion}, {"checksum", row.beforeChecksum}}},
                         {"after", {{"version", row.afterVersion}, {"checksum", row.afterChecksum}}}});
    }
    Emit(out_, {{"event", "columns"}, {"kinds", kinds}});
}

void JsonView::Interrupt(InterruptAction action)
{
    text_.Interrupt(action);
    Emit(out_, {{"event", "interrupt"}, {"action", InterruptName(action)}});
}

void JsonView::Outcome(RunResult result)
{
    // The result goes out both by name and as the exit status it maps to.
    Emit(out_, {{"event", "outcome"}, {"result", ResultName(result)}, {"status", ExitStatus(result)}});
}

}  // namespace korvel::cli
