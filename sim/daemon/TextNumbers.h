// Numbers as the simulator's options and control words write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvel::sim {

// Decimal digits, or hexadecimal after "0x"; nothing else, and not above max.
std::optional<std::uint64_t> ParseNumber(const std::string& text, std::uint64_t max);

// 1 to maxDigits hexadecimal digits of either case, without a prefix.
std::optional<std::uint32_t> ParseHexDigits(const std::string& text, std::size_t maxDigits);

}  // namespace korvel::sim
