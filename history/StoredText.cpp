/*
 * Copies each well-formed UTF-8 sequence whole and escapes, one byte at a time, wherever
 * SequenceLength finds none.
 */
#include "history/StoredText.h"

#include <cstdio>

namespace korvel {
namespace {

// Length of the well-formed UTF-8 sequence at `at`, or 0 when there is none:
// no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range is narrowed: after 0xE0 and 0xF0 it rules out overlong forms,
        // after 0xED surrogates, after 0xF4 code points past U+10FFFF; 0xC0, 0xC1 and leads from
        // 0xF5 fall to the else.
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    // A sequence cut off by the text's end counts as none, so its lead byte is escaped and the
    // bytes after it are judged again on their own.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string StoredText(std::string_view text)
{
    std::string stored;
    stored.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            char escaped[5];
            // Five bytes hold the four characters and the terminating NUL.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at]));
            stored += escaped;
            ++at;
        } else if (text[at] == '\\') {
            stored += "\\\\";
            ++at;
        } else {
            stored.append(text.substr(at, length));
            at += length;
        }
    }
    return stored;
}

}  // namespace korvel
