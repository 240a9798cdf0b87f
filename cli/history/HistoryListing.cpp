#include "cli/history/HistoryListing.h"

#include "cli/views/SafeText.h"
#include "history/HistoryFile.h"

#include <algorithm>

namespace korvel::cli {
namespace {

using json = nlohmann::ordered_json;

constexpr std::size_t kKindWidth = 10;
constexpr std::size_t kPairWidth = 13;

// A field as text; a record edited by hand may lack it or hold another type.
std::string Field(const json& object, const char* key)
{
    if (!object.is_object()) {
        return "";
    }
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return "";
    }
    return found->is_string() ? found->get<std::string>() : found->dump(-1, ' ', false, json::error_handler_t::replace);
}

const json& Member(const json& object, const char* key)
{
    static const json kNone;
    if (!object.is_object()) {
        return kNone;
    }
    const auto found = object.find(key);
    return found == object.end() ? kNone : *found;
}

bool Flag(const json& object, const char* key)
{
    const json& value = Member(object, key);
    return value.is_boolean() && value.get<bool>();
}

std::string Padded(std::string text, std::size_t width)
{
    text.resize(std::max(width, text.size() + 1), ' ');
    return text;
}

std::string Safe(const std::string& text)
{
    return TerminalSafe(OneLine(text));
}

std::string Pair(const json& pair)
{
    const std::string version = Field(pair, "version");
    const std::string checksum = Field(pair, "checksum");
    if (version.empty() && checksum.empty()) {
        return "-";
    }
    return Safe((version.empty() ? "-" : version) + "/" + (checksum.empty() ? "-" : checksum));
}

std::string MessageLine(const char* label, const json& message)
{
    const std::string id = Field(message, "id");
    return "  " + Padded(label, kKindWidth) + (id.empty() ? "" : id + " ") + Safe(Field(message, "caption")) + ": "
           + Safe(Field(message, "text")) + "\n";
}

}  // namespace

std::string HistoryRecordText(const json& record)
{
    std::string text = Safe(Field(record, "time")) + "  " + Safe(Field(record, "run")) + "  "
                       + Safe(Field(record, "front_end")) + " " + Safe(Field(record, "version")) + "\n";

    const json& printer = Member(record, "printer");
    const std::string unit = Field(printer, "unit");
    text += "  printer   ";
    text += unit.empty() ? "not identified" : "unit " + Safe(unit) + ", type " + Safe(Field(printer, "type"));
    if (const std::string location = Field(printer, "location"); !location.empty()) {
        text += ", at " + Safe(location);
    }
    text += ", package set " + Field(record, "set");
    if (Flag(record, "forced")) {
        text += ", -frcdlm";
    }
    if (Flag(record, "sales_mode")) {
        text += ", Sales.txt";
    }
    text += "\n";

    const json& messages = Member(record, "messages");
    if (!messages.is_array() || messages.empty()) {
        text += "  " + Padded("outcome", kKindWidth)
                + (Field(record, "run") == "check" ? "the printer was accepted; an update is available" : "no message")
                + "\n";
    } else {
        for (std::size_t i = 0; i < messages.size(); ++i) {
            text += MessageLine(i == 0 ? "outcome" : "then", messages[i]);
        }
    }

    text += "  " + Padded("", kKindWidth) + Padded("package", kPairWidth) + Padded("before", kPairWidth) + "after\n";
    const json& kinds = Member(record, "kinds");
    if (kinds.is_array()) {
        for (const json& kind : kinds) {
            text += "  " + Padded(Safe(Field(kind, "kind")), kKindWidth)
                    + Padded(Pair(Member(kind, "package")), kPairWidth)
                    + Padded(Pair(Member(kind, "before")), kPairWidth) + Pair(Member(kind, "after")) + "\n";
        }
    }
    return text;
}

int ShowHistory(const HistoryFile& file, std::size_t count, bool asJson, std::ostream& out, std::ostream& err)
{
    if (file.path().empty()) {
        err << "korvel-update-cli: no update history: neither XDG_STATE_HOME nor HOME names an absolute folder\n";
        return 1;
    }
    const HistoryFile::Records read = file.ReadLast(count);
    if (!read.error.empty()) {
        err << "korvel-update-cli: cannot read the update history " << TerminalSafe(file.path()) << ": " << read.error
            << "\n";
        return 1;
    }
    if (asJson) {
        for (const nlohmann::ordered_json& record : read.records) {
            out << record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        }
        return 0;
    }
    if (read.records.empty()) {
        out << "No checks or updates recorded yet in " << TerminalSafe(file.path()) << ".\n";
        return 0;
    }
    out << "The last " << read.records.size() << (read.records.size() == 1 ? " record" : " records") << " of "
        << TerminalSafe(file.path()) << ", oldest first:\n";
    for (const nlohmann::ordered_json& record : read.records) {
        out << "\n" << HistoryRecordText(record);
    }
    return 0;
}

}  // namespace korvel::cli
