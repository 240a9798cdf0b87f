/*
 * Builds a history line's JSON object from a run report and its source, passing the report's texts
 * and the location through StoredText so that any bytes stay valid JSON.
 */
#include "history/HistoryRecord.h"

#include "history/StoredText.h"

#include <ctime>

namespace korvel {
namespace {

using json = nlohmann::ordered_json;

json VersionPair(const std::string& version, const std::string& checksum)
{
    return {{"version", StoredText(version)}, {"checksum", StoredText(checksum)}};
}

json Message(const RunMessage& message)
{
    return {{"id", message.id}, {"caption", StoredText(message.caption)}, {"text", StoredText(message.text)}};
}

}  // namespace

// gmtime_r gives the broken-down time in UTC, and strftime writes year to seconds with a Z suffix,
// 20 characters for a four-digit year, well inside the 32-byte buffer.
std::string UtcTimeText(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

json HistoryRecord(const RunReport& report, const RecordSource& source)
{
    json kinds = json::array();
    // One entry per kind row, each holding three version and checksum pairs: the package's, the
    // one before the run and the one after it.
    for (const RunKindColumns& row : report.kinds) {
        kinds.push_back({{"kind", StoredText(row.kind)},
                         {"package", VersionPair(row.packageVersion, row.packageChecksum)},
                         {"before", VersionPair(row.beforeVersion, row.beforeChecksum)},
                         {"after", VersionPair(row.afterVersion, row.afterChecksum)}});
    }
    json messages = json::array();
    for (const RunMessage& message : report.messages) {
        messages.push_back(Message(message));
    }
    // With no messages the outcome still has both fields, a null id and an empty text, so every
    // record's outcome carries the same keys.
    const json outcome = report.messages.empty() ? json{{"id", nullptr}, {"text", ""}}
                                                 : json{{"id", report.messages.front().id},
                                                        {"text", StoredText(report.messages.front().text)}};
    // Every run kind other than Check is recorded as download, and an empty location becomes null
    // rather than an empty string.
    return {{"time", UtcTimeText(source.time)},
            {"front_end", source.frontEnd},
            {"version", source.version},
            {"run", report.kind == RunKind::Check ? "check" : "download"},
            {"forced", report.forced},
            {"sales_mode", report.salesMode},
            {"printer",
             {{"location", source.location.empty() ? json(nullptr) : json(StoredText(source.location))},
              {"unit", StoredText(report.unitNumber)},
              {"type", StoredText(report.typeLetter)}}},
            {"set", report.activeSet},
            {"kinds", kinds},
            {"outcome", outcome},
            {"messages", messages}};
}

}  // namespace korvel
