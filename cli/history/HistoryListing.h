// korvel-update-cli --history: the last records of the update history, as
// text for a person or, with --json, as the JSON lines they are stored as.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <ostream>
#include <string>

namespace korvel {
class HistoryFile;
}

namespace korvel::cli {

// Returns the exit status: 0, or 1 when there is no history file to read or
// it cannot be read. No history yet is no failure.
int ShowHistory(const HistoryFile& file, std::size_t count, bool asJson, std::ostream& out, std::ostream& err);

// One record as lines for a terminal; fields that are missing or of another
// type show as empty.
std::string HistoryRecordText(const nlohmann::ordered_json& record);

}  // namespace korvel::cli
