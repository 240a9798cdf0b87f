/*
 * Turns each ended run into one history line, reporting any failure as a single log line instead
 * of passing it on.
 */
#include "history/UpdateHistory.h"

#include "history/HistoryRecord.h"
#include "platform/LogOutput.h"

#include <exception>

namespace korvel {

void UpdateHistory::RunEnded(const RunReport& report)
{
    if (file_.path().empty()) {
        WriteLogLine("history: not kept: neither XDG_STATE_HOME nor HOME names an absolute folder");
        return;
    }
    std::string error;
    // Building or dumping the record may throw; the exception's text joins the same log line that
    // a failed Append also reaches.
    try {
        const nlohmann::ordered_json record = HistoryRecord(
            report, {.time = now_(), .frontEnd = frontEnd_, .version = KORVEL_TOOL_VERSION, .location = location_});
        // Texts are already valid UTF-8; replacing is the last guard against a throw.
        if (file_.Append(record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), error)) {
            return;
        }
    } catch (const std::exception& exception) {
        error = exception.what();
    }
    WriteLogLine("history: record not written to " + file_.path() + ": " + error);
}

}  // namespace korvel
