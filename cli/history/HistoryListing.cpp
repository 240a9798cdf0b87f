/*
 * Lists update history records for a terminal, or passes them on as JSON lines. ShowHistory reads
 * the last records from a HistoryFile and either dumps each one or hands it to HistoryRecordText.
 * That builds a header line, a printer line, one line per recorded message, and a table of
 * package, before and after pairs for each kind. The helpers read fields without throwing:
 * anything missing, null or of the wrong shape gives empty text, a null value or false. Columns
 * are sized from the translated labels by display width.
 */
#include "cli/history/HistoryListing.h"

#include "cli/views/SafeText.h"
#include "history/HistoryFile.h"
#include "ui/TranslateNoop.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace korvel::cli {
namespace {

using json = nlohmann::ordered_json;

// Least widths of the label column and of the package and before columns; wider translated labels
// widen them.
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
    // A non-string value such as a number shows as compact JSON, and invalid UTF-8 inside it is
    // replaced rather than throwing.
    return found->is_string() ? found->get<std::string>() : found->dump(-1, ' ', false, json::error_handler_t::replace);
}

const json& Member(const json& object, const char* key)
{
    // A shared null, so a missing member can be passed on and read further without a check at each
    // step.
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
    // Only a JSON true counts; the string "true" or the number 1 reads as false.
    return value.is_boolean() && value.get<bool>();
}

// Padded by the columns it takes: a translated label may be wider than its bytes say.
std::string Padded(std::string text, std::size_t width)
{
    const std::size_t columns = DisplayWidth(text);
    // There is always at least one space, so a text as wide as the column or wider stays apart
    // from the next: "outcome" at width 10 gets three spaces, a 12-column label gets one.
    text.append(columns < width ? width - columns : 1, ' ');
    return text;
}

// The width of a column: at least least, and wide enough for each text with a space after it.
std::size_t ColumnWidth(std::size_t least, std::initializer_list<std::string> texts)
{
    std::size_t width = least;
    for (const std::string& text : texts) {
        // Example: least 10 with labels of 7, 7 and 4 columns stays 10; a translated label of 12
        // columns makes it 13.
        width = std::max(width, DisplayWidth(text) + 1);
    }
    return width;
}

std::string Safe(const std::string& text)
{
    return TerminalSafe(OneLine(text));
}

std::string Pair(const json& pair)
{
    const std::string version = Field(pair, "version");
    const std::string checksum = Field(pair, "checksum");
    // A pair with neither field shows as a lone dash; with only one, the other shows as a dash, as
    // in "1.2/-".
    if (version.empty() && checksum.empty()) {
        return "-";
    }
    return Safe((version.empty() ? "-" : version) + "/" + (checksum.empty() ? "-" : checksum));
}

// As it was recorded: the history keeps the English texts.
std::string MessageLine(const std::string& label, std::size_t labelWidth, const json& message)
{
    const std::string id = Field(message, "id");
    return "  " + Padded(label, labelWidth) + (id.empty() ? "" : id + " ") + Safe(Field(message, "caption")) + ": "
           + Safe(Field(message, "text")) + "\n";
}

}  // namespace

std::string HistoryRecordText(const json& record)
{
    // The record's own values stay as stored; only the words around them are the reader's.
    const std::string printerLabel = ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "printer"));
    const std::string outcomeLabel = ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "outcome"));
    const std::string thenLabel = ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "then"));
    const std::array<std::string, 3> headings{ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "package")),
                                              ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "before")),
                                              ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "after"))};
    // Widths are worked out once per record, so all its lines line up.
    const std::size_t labelWidth = ColumnWidth(kKindWidth, {printerLabel, outcomeLabel, thenLabel});
    const std::size_t packageWidth = ColumnWidth(kPairWidth, {headings[0]});
    const std::size_t beforeWidth = ColumnWidth(kPairWidth, {headings[1]});

    std::string text = Safe(Field(record, "time")) + "  " + Safe(Field(record, "run")) + "  "
                       + Safe(Field(record, "front_end")) + " " + Safe(Field(record, "version")) + "\n";

    // A record without a printer object reads every printer field as empty, so the line says the
    // printer was not identified.
    const json& printer = Member(record, "printer");
    const std::string unit = Field(printer, "unit");
    text += "  " + Padded(printerLabel, labelWidth);
    text += unit.empty() ? ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "not identified"))
                         : ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "unit %1, type %2"),
                                     {Safe(unit), Safe(Field(printer, "type"))});
    if (const std::string location = Field(printer, "location"); !location.empty()) {
        text += ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", ", at %1"), Safe(location));
    }
    text += ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", ", package set %1"), Field(record, "set"));
    if (Flag(record, "forced")) {
        text += ", -frcdlm";
    }
    if (Flag(record, "sales_mode")) {
        text += ", Sales.txt";
    }
    text += "\n";

    const json& messages = Member(record, "messages");
    // With no messages, a check run is reported as accepted with an update available, and any
    // other run as having no message.
    if (!messages.is_array() || messages.empty()) {
        text +=
            "  " + Padded(outcomeLabel, labelWidth)
            + (Field(record, "run") == "check"
                   ? ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "the printer was accepted; an update is available"))
                   : ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "no message")))
            + "\n";
    } else {
        for (std::size_t i = 0; i < messages.size(); ++i) {
            // The first message is the outcome; each later one is labelled as what came then.
            text += MessageLine(i == 0 ? outcomeLabel : thenLabel, labelWidth, messages[i]);
        }
    }

    // The heading leaves the label column blank; the after column is last and unpadded.
    text += "  " + Padded("", labelWidth) + Padded(headings[0], packageWidth) + Padded(headings[1], beforeWidth)
            + headings[2] + "\n";
    const json& kinds = Member(record, "kinds");
    // A kinds value that is not an array adds no rows, leaving just the heading.
    if (kinds.is_array()) {
        for (const json& kind : kinds) {
            text += "  " + Padded(Safe(Field(kind, "kind")), labelWidth)
                    + Padded(Pair(Member(kind, "package")), packageWidth)
                    + Padded(Pair(Member(kind, "before")), beforeWidth) + Pair(Member(kind, "after")) + "\n";
        }
    }
    return text;
}

int ShowHistory(const HistoryFile& file, std::size_t count, bool asJson, std::ostream& out, std::ostream& err)
{
    // An empty path means no history location could be found from the environment; that is a
    // failure, unlike an empty history.
    if (file.path().empty()) {
        err << "korvel-update-cli: "
            << ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine",
                                               "no update history: neither XDG_STATE_HOME nor HOME names an absolute "
                                               "folder"))
            << "\n";
        return 1;
    }
    const HistoryFile::Records read = file.ReadLast(count);
    // A read error ends with status 1 before anything goes to out.
    if (!read.error.empty()) {
        err << "korvel-update-cli: "
            << ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "cannot read the update history %1: %2"),
                         {TerminalSafe(file.path()), read.error})
            << "\n";
        return 1;
    }
    if (asJson) {
        // One compact JSON line per record with no heading, so an empty history prints nothing and
        // still returns 0.
        for (const nlohmann::ordered_json& record : read.records) {
            out << record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        }
        return 0;
    }
    if (read.records.empty()) {
        out << ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "No checks or updates recorded yet in %1."),
                         TerminalSafe(file.path()))
            << "\n";
        return 0;
    }
    // The singular or plural sentence is picked by the count before the number is filled in.
    out << ShownLine(read.records.size() == 1
                         ? KORVEL_TRANSLATE_NOOP("CommandLine", "The last %1 record of %2, oldest first:")
                         : KORVEL_TRANSLATE_NOOP("CommandLine", "The last %1 records of %2, oldest first:"),
                     {std::to_string(read.records.size()), TerminalSafe(file.path())})
        << "\n";
    for (const nlohmann::ordered_json& record : read.records) {
        out << "\n" << HistoryRecordText(record);
    }
    return 0;
}

}  // namespace korvel::cli
