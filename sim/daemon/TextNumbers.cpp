/*
 * Parses unsigned numbers digit by digit, rejecting empty text, any character outside the base and
 * any value above a limit. ParseNumber uses base 16 after a 0x or 0X prefix and base 10 otherwise;
 * ParseHexDigits also caps the digit count.
 */
#include "sim/daemon/TextNumbers.h"

namespace korvel::sim {
namespace {

int DigitValue(char c, int base)
{
    // Starts above any base up to 16, so a non-digit fails the final check, as does 'a' in base
    // 10.
    int value = 99;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

std::optional<std::uint64_t> ParseDigits(const std::string& digits, int base, std::uint64_t max)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (value > max) {
            return std::nullopt;
        }
    }
    return value;
}

}  // namespace

std::optional<std::uint64_t> ParseNumber(const std::string& text, std::uint64_t max)
{
    // Needs a character after the prefix. A bare "0x" falls through to decimal and fails on the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return ParseDigits(text.substr(2), 16, max);
    }
    return ParseDigits(text, 10, max);
}

std::optional<std::uint32_t> ParseHexDigits(const std::string& text, std::size_t maxDigits)
{
    if (text.size() > maxDigits) {
        return std::nullopt;
    }
    const auto value = ParseDigits(text, 16, 0xFFFFFFFFu);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

}  // namespace korvel::sim
