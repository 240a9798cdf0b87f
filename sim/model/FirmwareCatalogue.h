// The firmware images the simulated printer recognises: a received image is known
// by its kind and the 16-bit sum of its data bytes, and that tells the printer
// which version text it now holds.
#pragma once

#include "link/PrinterReplies.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace korvel::sim {

class FirmwareCatalogue {
public:
    // Empty; Default() knows the package's images.
    FirmwareCatalogue() = default;

    // DATA1 6CA8 "450F12", DATA2 BEB3 "452C11", DATA4 A789 "454F11".
    static FirmwareCatalogue Default();

    void Add(DataKind kind, std::uint16_t checksum, const std::string& versionText);
    std::optional<std::string> Lookup(DataKind kind, std::uint16_t checksum) const;

private:
    std::map<std::pair<int, std::uint16_t>, std::string> versions_;
};

}  // namespace korvel::sim
