// One line of the update history: a run's report as a JSON object, with when
// and by which front end it ran.
#pragma once

#include "workflow/RunReport.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

namespace korvel {

struct RecordSource {
    std::chrono::system_clock::time_point time;
    std::string frontEnd;  // "korvel-update" or "korvel-update-cli"
    std::string version;   // the tool's
    std::string location;  // where the chosen printer is plugged in; empty when none was chosen
};

// Every text goes through StoredText. The outcome is the run's first message,
// which says why it ended; a check that accepted the printer shows none.
nlohmann::ordered_json HistoryRecord(const RunReport& report, const RecordSource& source);

// "2025-03-04T05:06:07Z"
std::string UtcTimeText(std::chrono::system_clock::time_point time);

}  // namespace korvel
