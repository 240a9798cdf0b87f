// A 16-bit data sum as the simulator's record and control texts write it: "6CA8".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace korvel::sim {

inline std::string ChecksumText(std::uint16_t sum)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", sum);
    return text;
}

}  // namespace korvel::sim
