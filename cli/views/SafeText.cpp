/*
 * Prepares text for a terminal. TerminalSafe escapes every byte outside printable ASCII except
 * newline, TerminalSafeUtf8 keeps well-formed characters from U+00A0 up and escapes the rest byte
 * by byte, and DisplayWidth and FitDisplayWidth count columns, two for code points in the wide
 * ranges. ShownLine and ShownMessageLine translate the English and fill it in.
 */
#include "cli/views/SafeText.h"

#include "translations/ShownText.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace korvel::cli {

std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        line += c == '\n' ? ' ' : c;
    }
    return line;
}

std::string TerminalSafe(const std::string& text)
{
    std::string safe;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Newline is kept for OneLine to turn into a space; ESC becomes the four characters
        // "\x1B", and each byte of a UTF-8 character is escaped the same way.
        if (c == '\n' || (byte >= 0x20 && byte < 0x7F)) {
            safe += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            safe += escaped;
        }
    }
    return safe;
}

namespace {

// The code point starting at text[pos] and its length in bytes; a stray byte counts as one.
std::pair<char32_t, std::size_t> DecodeAt(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    // The lead byte sets the length: 0xC3 gives 2, 0xE2 gives 3; a continuation byte met as a lead
    // counts as one.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text yields its lead byte alone.
    if (length == 1 || pos + length > text.size()) {
        return {lead, 1};
    }
    // The mask keeps the lead's payload bits; C3 A9 gives 0x03 << 6 | 0x29 = 0xE9. Continuation
    // bytes are not checked here, which is why TerminalSafeUtf8 checks them itself.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    }
    return {code, length};
}

bool IsWide(char32_t code)
{
    // Code points in these ranges count two columns; any other counts one.
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF)
           || (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF)
           || (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60)
           || (code >= 0xFFE0 && code <= 0xFFE6);
}

bool ContinuesCharacter(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
}

}  // namespace

std::string TerminalSafeUtf8(const std::string& text)
{
    std::string safe;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto [code, length] = DecodeAt(text, pos);
        // U+0080 to U+009F are C1 controls, U+009B a terminal's CSI.
        if (length > 1 && code >= 0xA0 && ContinuesCharacter(std::string_view(text).substr(pos + 1, length - 1))) {
            safe += text.substr(pos, length);
            pos += length;
        } else {
            // One byte at a time, so the byte after a bad lead is examined afresh as a possible
            // lead.
            safe += TerminalSafe(text.substr(pos, 1));
            ++pos;
        }
    }
    return safe;
}

std::size_t DisplayWidth(std::string_view text)
{
    std::size_t width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto [code, length] = DecodeAt(text, pos);
        // A stray byte counts one column.
        width += IsWide(code) ? 2 : 1;
        pos += length;
    }
    return width;
}

std::string FitDisplayWidth(const std::string& text, std::size_t columns)
{
    std::size_t width = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto [code, length] = DecodeAt(text, pos);
        const std::size_t next = width + (IsWide(code) ? 2 : 1);
        // Stops before the character that would overflow: a wide character with one column left is
        // dropped, and no character is split.
        if (next > columns) {
            break;
        }
        width = next;
        pos += length;
    }
    return text.substr(0, pos);
}

std::string ShownLine(const char* english, const std::string& argument)
{
    return ShownLine(english, {argument});
}

std::string ShownLine(const char* english, std::initializer_list<std::string> arguments)
{
    const std::string shown = ShownText(trctx::kCommandLine, english);
    // One pass, so that an argument holding "%2" stays as it is.
    std::string line;
    for (std::size_t pos = 0; pos < shown.size(); ++pos) {
        const char next = pos + 1 < shown.size() ? shown[pos + 1] : '\0';
        // For a next character below '1' the index becomes very large and fails the check against
        // the argument count.
        const auto index = static_cast<std::size_t>(next - '1');
        // Only %1 to %9 within the arguments are replaced: with two arguments "%3" stays as
        // written.
        if (shown[pos] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
            line += *(arguments.begin() + index);
            ++pos;
        } else {
            line += shown[pos];
        }
    }
    return line;
}

std::string ShownMessageLine(const std::string& caption, const std::string& text)
{
    // Escaped first: the translation matches the English the workflow wrote.
    return OneLine(ShownText(trctx::kMessageBox, TerminalSafe(caption))) + ": "
           + OneLine(ShownMessage(TerminalSafe(text)));
}

}  // namespace korvel::cli
