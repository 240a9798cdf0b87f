/*
 * Turns English texts into the chosen language. ShownText looks a text up in one context, through
 * the application's installed translators or, with no application, through the active Translations
 * directly. ShownMessage handles messages that the workflow builds by joining string-table texts.
 * It cuts each table format into literals and placeholders, matches them against the message with
 * backtracking, and tries table texts longest first until the whole message is covered. Each
 * matched piece is then translated and refilled with the values it held. TemplateContext picks the
 * context for a dialog template's texts.
 */
#include "translations/ShownText.h"

#include "translations/Translations.h"
#include "ui/DialogTemplates.h"
#include "ui/StringTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace korvel {
namespace {

// A printf format of the table, cut at its placeholders: literal texts at even
// indices, placeholders at odd ones.
std::vector<std::string_view> FormatParts(std::string_view format)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', start)) {
        const std::string_view rest = format.substr(at);
        // Only %s and %04X count as placeholders; any other % ends the cutting, and the rest is
        // kept as one literal. Example: "Ver %s (%04X)" gives ["Ver ", "%s", " (", "%04X", ")"].
        const std::size_t length = rest.starts_with("%s") ? 2 : rest.starts_with("%04X") ? 4 : 0;
        if (length == 0) {
            break;
        }
        parts.push_back(format.substr(start, at - start));
        parts.push_back(format.substr(at, length));
        start = at + length;
    }
    // The last literal is pushed even when it is empty, so n placeholders always give 2n + 1
    // parts.
    parts.push_back(format.substr(start));
    return parts;
}

bool IsUpperHex(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

using Values = std::vector<std::string_view>;
// Told where a match ends and what its placeholders held; true stops the search.
using MatchEnd = std::function<bool(std::size_t end, const Values& values)>;

// Every way the parts from index part on match text from pos.
bool MatchParts(const std::vector<std::string_view>& parts, std::size_t part, std::string_view text, std::size_t pos,
                Values& values, const MatchEnd& onMatch)
{
    if (part == parts.size()) {
        return onMatch(pos, values);
    }
    const std::string_view piece = parts[part];
    if (part % 2 == 0) {
        return text.substr(pos).starts_with(piece)
               && MatchParts(parts, part + 1, text, pos + piece.size(), values, onMatch);
    }
    if (piece == "%04X") {
        // Exactly four uppercase hex digits: "2F3A" matches, while "2f3a" or a text ending after
        // three characters does not.
        const std::string_view digits = text.substr(pos, 4);
        if (digits.size() != 4 || !IsUpperHex(digits)) {
            return false;
        }
        values.push_back(digits);
        const bool found = MatchParts(parts, part + 1, text, pos + 4, values, onMatch);
        values.pop_back();
        return found;
    }
    // %s: any length on one line, shortest first.
    for (std::size_t end = pos; end <= text.size(); ++end) {
        values.push_back(text.substr(pos, end - pos));
        const bool found = MatchParts(parts, part + 1, text, end, values, onMatch);
        values.pop_back();
        if (found) {
            return true;
        }
        if (end < text.size() && text[end] == '\n') {
            break;
        }
    }
    return false;
}

// The translated format with the values in its placeholders, in order; none
// when the translation does not have the source's placeholders.
std::optional<std::string> Fill(const std::vector<std::string_view>& sourceParts, const std::string& translated,
                                const Values& values)
{
    // The translation must keep the source's placeholders at the same positions; a translation
    // that reorders %s and %04X gets no fill. The odd index i holds placeholder i / 2, e.g. part 3
    // takes values[1].
    const std::vector<std::string_view> parts = FormatParts(translated);
    if (parts.size() != sourceParts.size()) {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i % 2 == 0) {
            text += parts[i];
        } else if (parts[i] != sourceParts[i]) {
            return std::nullopt;
        } else {
            text += values[i / 2];
        }
    }
    return text;
}

// The table's texts, longest first, so that a text that begins another is
// tried after it.
std::vector<const char*> PiecesLongestFirst()
{
    std::vector<const char*> pieces;
    for (const StringTableEntry& entry : StringTableEntries()) {
        pieces.push_back(entry.text);
    }
    // A stable sort keeps the table order among texts of equal length.
    std::stable_sort(pieces.begin(), pieces.end(), [](const char* a, const char* b) {
        return std::string_view(a).size() > std::string_view(b).size();
    });
    return pieces;
}

std::optional<std::string> ComposeFrom(std::string_view text, std::size_t pos, const std::vector<const char*>& pieces)
{
    if (pos == text.size()) {
        return std::string{};
    }
    for (const char* piece : pieces) {
        const std::vector<std::string_view> parts = FormatParts(piece);
        std::optional<std::string> composed;
        Values values;
        MatchParts(parts, 0, text, pos, values, [&](std::size_t end, const Values& found) {
            // An empty match is refused, so each recursion step moves forward and cannot loop on
            // an empty piece.
            if (end == pos) {
                return false;
            }
            // The rest of the message must compose as well, or the search backtracks to a longer
            // %s or to the next piece; the message is translated whole or not at all.
            std::optional<std::string> rest = ComposeFrom(text, end, pieces);
            if (!rest) {
                return false;
            }
            std::optional<std::string> shown = Fill(parts, ShownText(trctx::kStringTable, piece), found);
            if (!shown) {
                return false;
            }
            composed = *shown + *rest;
            return true;
        });
        if (composed) {
            return composed;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string ShownText(const char* context, const std::string& english)
{
    const Translations* translations = Translations::Active();
    if (translations == nullptr || english.empty()) {
        return english;
    }
    // Once an application exists, lookups go through its installed translators; the command line
    // has no application and asks the active Translations itself.
    const QString text = QCoreApplication::instance() != nullptr ? QCoreApplication::translate(context, english.c_str())
                                                                 : translations->Translate(context, english.c_str());
    return text.toStdString();
}

std::string ShownMessage(const std::string& english)
{
    if (Translations::Active() == nullptr || english.empty()) {
        return english;
    }
    // Built once, on the first call that has an active translation.
    static const std::vector<const char*> pieces = PiecesLongestFirst();
    // Else one of the few texts outside the table, such as "PrnChan.dll Not Found".
    return ComposeFrom(english, 0, pieces).value_or(ShownText(trctx::kMessageBox, english));
}

const char* TemplateContext(int templateId)
{
    switch (templateId) {
    case dlg::kAboutTemplate:
        return trctx::kAboutBox;
    case dlg::kProgressTemplate:
        return trctx::kProgressWindow;
    // Any other id, including the main window's, gets the main window context.
    default:
        return trctx::kMainWindow;
    }
}

}  // namespace korvel
