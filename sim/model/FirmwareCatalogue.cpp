#include "sim/model/FirmwareCatalogue.h"

namespace korvel::sim {

// These repeat the versions and checksums of the package's built-in settings on
// purpose: a real printer learns its version from the image, not from the tool,
// so a package whose settings or images went wrong must not be able to convince
// the simulator too.
FirmwareCatalogue FirmwareCatalogue::Default()
{
    FirmwareCatalogue catalogue;
    catalogue.Add(kDataKindData1, 0x6CA8, "450F12");
    catalogue.Add(kDataKindData2, 0xBEB3, "452C11");
    catalogue.Add(kDataKindData4, 0xA789, "454F11");
    return catalogue;
}

void FirmwareCatalogue::Add(DataKind kind, std::uint16_t checksum, const std::string& versionText)
{
    versions_[{static_cast<int>(kind), checksum}] = versionText;
}

std::optional<std::string> FirmwareCatalogue::Lookup(DataKind kind, std::uint16_t checksum) const
{
    const auto found = versions_.find({static_cast<int>(kind), checksum});
    if (found == versions_.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace korvel::sim
