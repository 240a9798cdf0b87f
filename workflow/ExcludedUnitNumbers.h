// Printer units on which this firmware must not be installed, per type letter.
#pragma once

#include <cstdint>
#include <span>

namespace korvel {

std::span<const std::int32_t> ExcludedUnitNumbersA();
std::span<const std::int32_t> ExcludedUnitNumbersE();

// False for a type letter other than 'A' or 'E', or a listed unit.
bool IsUnitCompatible(char typeLetter, std::int64_t unitNumber);

}  // namespace korvel
