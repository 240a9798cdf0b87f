// Read-only data blocks linked into the program, found by type and numeric id.
#pragma once

#include "package/PackageTable.h"

#include <array>
#include <cstdint>
#include <span>

namespace korvel {

inline constexpr const char* kFirmwareBlockType = "BINARY";

// The firmware block of each data kind; DATA3 has none.
inline constexpr int kNoBlock = 0;
inline constexpr std::array<int, kKindCount> kFirmwareBlockIds = {130, 133, kNoBlock, 131};

class EmbeddedBlocks {
public:
    virtual ~EmbeddedBlocks() = default;
    // An empty span when no such block exists.
    virtual std::span<const std::uint8_t> Find(const char* type, int id) const = 0;
};

// The blocks linked into this program.
const EmbeddedBlocks& BuiltInBlocks();

}  // namespace korvel
