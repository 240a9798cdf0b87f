// Printer texts in the history: every byte kept, and every line valid JSON.
#include "history/StoredText.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace korvel {
namespace {

// Valid UTF-8 and control bytes pass through unchanged. Every other byte becomes a \xHH escape. A
// backslash is doubled, so a real "\xFF" in the text cannot be mistaken for an escaped byte.
TEST(StoredTextTest, KeepsUtf8AndWritesEveryOtherByteSoThatItCanBeToldApart)
{
    // The overlong forms, the surrogate and the value past U+10FFFF all look like UTF-8 lead and
    // continuation bytes, but each of them must still be escaped byte by byte.
    const struct {
        const char* name;
        std::string text;
        std::string stored;
    } cases[] = {
        {"a version", "450F12", "450F12"},
        {"control bytes stay, for JSON to escape", "45\x1B[2J\n", "45\x1B[2J\n"},
        {"two, three and four byte sequences", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x96\xA8",
         "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x96\xA8"},
        {"a byte that starts nothing",
         "45\xFF"
         "12",
         "45\\xFF12"},
        {"a continuation byte alone", "\x80", "\\x80"},
        {"a sequence cut short at the end", "ab\xE2\x82", "ab\\xE2\\x82"},
        {"a sequence cut short by ASCII", "\xE2\x82z", "\\xE2\\x82z"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"an overlong three-byte form", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a backslash is doubled", "a\\xFF", "a\\\\xFF"},
        {"a zero byte is a character",
         std::string("6\0"
                     "1",
                     3),
         std::string("6\0"
                     "1",
                     3)},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is checked three ways: its exact stored form, the strict dump below, and a
        // round trip.
        const std::string stored = StoredText(c.text);
        EXPECT_EQ(stored, c.stored);
        // The strict handler throws on invalid UTF-8: the stored text has none.
        EXPECT_NO_THROW((void)nlohmann::json(stored).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict));
        // A dump followed by a parse gives back exactly the stored text, with the zero byte and
        // the control bytes included.
        EXPECT_EQ(nlohmann::json::parse(nlohmann::json(stored).dump()).get<std::string>(), stored);
    }
}

}  // namespace
}  // namespace korvel
