/*
 * Parses the JSON-lines recording format into RecordedStep values and rejects the first line with
 * a missing, mistyped or out-of-range field. ReadRecording drives ParseRecordedLine and tells
 * blank lines (none, empty error) from damaged ones (none, error set). ReadTransfer also checks
 * each transfer line's pipe name and size, and checks its hex bytes against that size.
 */
#include "sim/replay/Recording.h"

#include <nlohmann/json.hpp>

namespace korvel::sim {
namespace {

using nlohmann::json;

// Nothing a session sends in one transfer comes near this.
constexpr std::uint64_t kMaxTransferSize = 1ULL << 31;
constexpr std::size_t kMaxPipeNameLength = 32;

const json* Field(const json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Accepts only an unsigned JSON integer up to limit. Negative, fractional or string values fail,
// and the error names the key.
bool ReadNumber(const json& object, const char* key, std::uint64_t limit, std::uint64_t& value, std::string& error)
{
    const json* field = Field(object, key);
    if (field == nullptr || !field->is_number_unsigned() || field->get<std::uint64_t>() > limit) {
        error = std::string("\"") + key + "\" is missing or not a whole number up to " + std::to_string(limit);
        return false;
    }
    value = field->get<std::uint64_t>();
    return true;
}

// The pipe must be a string of 1 to 32 characters. The bytes are optional, and without them the
// step keeps bytes unset.
bool ReadTransfer(const json& object, RecordedStep& step, std::string& error)
{
    const json* pipe = Field(object, "pipe");
    if (pipe == nullptr || !pipe->is_string() || pipe->get<std::string>().empty()
        || pipe->get<std::string>().size() > kMaxPipeNameLength) {
        error = "a transfer without its \"pipe\"";
        return false;
    }
    step.pipe = pipe->get<std::string>();
    std::uint64_t size = 0;
    if (!ReadNumber(object, "size", kMaxTransferSize, size, error)) {
        return false;
    }
    step.size = static_cast<std::size_t>(size);
    const json* bytes = Field(object, "bytes");
    if (bytes == nullptr) {
        return true;
    }
    step.bytes = bytes->is_string() ? ParseTraceBytes(bytes->get<std::string>()) : std::nullopt;
    if (!step.bytes) {
        error = "\"bytes\" is not hexadecimal pairs (\"E4 01 ...\")";
        return false;
    }
    const std::size_t shown = step.bytes->bytes.size();
    // Shown bytes may not exceed the size, and must equal it unless marked cut. For example, size
    // 8 with 3 bytes passes only when cut is set.
    if (shown > step.size || (!step.bytes->cut && shown != step.size)) {
        error = "\"bytes\" holds " + std::to_string(shown) + " bytes of a transfer of " + std::to_string(step.size)
                + (step.bytes->cut ? "" : ", and does not say it is cut");
        return false;
    }
    return true;
}

}  // namespace

std::optional<RecordedStep> ParseRecordedLine(std::string_view line, std::size_t number, std::string& error)
{
    // The error is cleared first, so callers can tell a blank line from a damaged one.
    error.clear();
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
        return std::nullopt;
    }
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    if (line.size() > kMaxRecordedLineLength) {
        return fail("longer than " + std::to_string(kMaxRecordedLineLength) + " bytes");
    }
    // Parsing with exceptions off turns invalid JSON into a discarded value, which fails the
    // object check.
    const json object = json::parse(line, nullptr, false);
    if (!object.is_object()) {
        return fail("not a JSON object");
    }
    RecordedStep step;
    step.line = number;
    std::string why;
    std::uint64_t printer = 0;
    if (!ReadNumber(object, "time_ms", UINT64_MAX / 2, step.timeMs, why)) {
        return fail(why);
    }
    // The USB library writes what concerns no one printer as printer -1.
    if (const json* field = Field(object, "printer");
        field != nullptr && field->is_number_integer() && field->get<std::int64_t>() == -1) {
        step.printer = -1;
    } else if (!ReadNumber(object, "printer", 1023, printer, why)) {
        return fail(why);
    } else {
        step.printer = static_cast<int>(printer);
    }
    const json* type = Field(object, "type");
    // A missing or non-string type becomes empty and fails the check below.
    const std::string typeName = type != nullptr && type->is_string() ? type->get<std::string>() : "";
    if (typeName != "transfer" && typeName != "event") {
        return fail("\"type\" is neither \"transfer\" nor \"event\"");
    }
    step.event = typeName == "event";
    // The summary is optional, and a non-string summary is ignored.
    if (const json* summary = Field(object, "summary"); summary != nullptr && summary->is_string()) {
        step.summary = summary->get<std::string>();
    }
    // Events carry no pipe, size or bytes, so only transfers are checked for them.
    if (!step.event && !ReadTransfer(object, step, why)) {
        return fail(why);
    }
    return step;
}

std::optional<Recording> ReadRecording(std::istream& in, std::string& error)
{
    Recording recording;
    std::string line;
    // Numbering counts blank lines as well, so errors name the file's own line.
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (auto step = ParseRecordedLine(line, number, error)) {
            recording.steps.push_back(std::move(*step));
        } else if (!error.empty()) {
            return std::nullopt;
        }
    }
    // bad() is set by a read error, not by reaching the end of the file, which only sets eof and
    // fail.
    if (in.bad()) {
        error = "the recording could not be read to its end";
        return std::nullopt;
    }
    return recording;
}

}  // namespace korvel::sim
