// The USB ids of the KORVEL QL-7. The package's built-in settings carry them as
// text, and a simulated printer answers to them unless told otherwise, so the two
// cannot drift apart.
#pragma once

#include <array>
#include <cstdint>

namespace korvel::protocol {

inline constexpr std::uint16_t kVendorId = 0x1F0C;
inline constexpr std::uint16_t kProductId = 0x52A7;

// An id as the settings write it: four upper-case hexadecimal digits.
constexpr std::array<char, 5> UsbIdText(std::uint16_t id)
{
    constexpr const char* kDigits = "0123456789ABCDEF";
    return {kDigits[(id >> 12) & 0xF], kDigits[(id >> 8) & 0xF], kDigits[(id >> 4) & 0xF], kDigits[id & 0xF], '\0'};
}

static_assert(UsbIdText(0x0000) == std::array<char, 5>{'0', '0', '0', '0', '\0'});
static_assert(UsbIdText(0x00AF) == std::array<char, 5>{'0', '0', 'A', 'F', '\0'});
static_assert(UsbIdText(0xFFFF) == std::array<char, 5>{'F', 'F', 'F', 'F', '\0'});

}  // namespace korvel::protocol
