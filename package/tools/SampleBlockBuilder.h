// Writes the S-record text of a sample block: deterministic data bytes whose
// 16-bit sum is the checksum the printer must report for them.
#pragma once

#include "package/tools/SampleBlockLayout.h"

#include <cstdint>
#include <string>

namespace korvel::tools {

// Throws std::invalid_argument when the layout has too few data bytes to reach
// the sum.
std::string BuildSampleBlock(const SampleBlockLayout& layout, std::uint16_t dataSum);

}  // namespace korvel::tools
