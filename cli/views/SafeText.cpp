#include "cli/views/SafeText.h"

#include <cstdio>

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

}  // namespace korvel::cli
