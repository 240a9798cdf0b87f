/*
 * Copies text byte by byte into a new string, keeping printable ASCII and writing every other byte
 * as an escape, so the result never holds a control byte.
 */
#include "ui/EscapedText.h"

namespace korvel {

std::string EscapedText(std::string_view text)
{
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            escaped += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            escaped += c;
        } else {
            escaped += "\\x";
            // The high nibble comes first, then the low one: a newline, 0x0A, becomes "\x0A".
            escaped += kHexDigits[byte >> 4];
            escaped += kHexDigits[byte & 0x0F];
        }
    }
    return escaped;
}

}  // namespace korvel
