// The bytes of a transfer as a USB trace and the simulator's record write
// them: upper-case hexadecimal pairs separated by spaces ("E4 01 1C"), and
// " ..." after the shown bytes when the transfer held more. Replies and
// commands are written whole, so that a session can be replayed from either;
// a data block only by its first bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The bytes written of a data block; a command or a reply is never longer.
inline constexpr std::size_t kTraceShownBytes = 64;

inline std::string TraceBytesText(const std::uint8_t* bytes, std::size_t size, std::size_t shown)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const bool cut = shown < size;
    const std::size_t count = cut ? shown : size;
    std::string text;
    text.reserve(count * 3 + 4);
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) {
            text += ' ';
        }
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    if (cut) {
        text += " ...";
    }
    return text;
}

struct TraceBytes {
    std::vector<std::uint8_t> bytes;
    bool cut = false;  // the transfer held more than these
};

// None when the text is not in the form above.
inline std::optional<TraceBytes> ParseTraceBytes(std::string_view text)
{
    TraceBytes parsed;
    constexpr std::string_view kCut = "...";
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    if (text.empty()) {
        return parsed;
    }
    // Pairs, each after a space but the first; "..." only last, after a pair.
    for (std::size_t at = 0;; at += 3) {
        const std::string_view token = text.substr(at, 3);
        if (!parsed.bytes.empty() && token == kCut && at + token.size() == text.size()) {
            parsed.cut = true;
            return parsed;
        }
        if (token.size() < 2 || digit(token[0]) < 0 || digit(token[1]) < 0) {
            return std::nullopt;
        }
        parsed.bytes.push_back(static_cast<std::uint8_t>(digit(token[0]) * 16 + digit(token[1])));
        if (token.size() == 2) {
            return at + 2 == text.size() ? std::optional(parsed) : std::nullopt;
        }
        if (token[2] != ' ' || at + 3 == text.size()) {
            return std::nullopt;
        }
    }
}

}  // namespace korvel
