/*
 * Applies one KIND=TEXT[/CHECKSUM] value to the firmware slot of that kind. It returns an empty
 * string on success, or a hint of the expected form; on any error the array stays as it was.
 */
#include "sim/daemon/VersionOption.h"

#include "sim/daemon/TextNumbers.h"
#include "sim/model/KindNames.h"

namespace korvel::sim {

std::string ApplyVersionOption(const std::string& value, std::array<FirmwareVersion, kDataKindSlotCount>& firmware)
{
    const std::size_t equals = value.find('=');
    const auto kind = ParseKindName(value.substr(0, equals));
    if (equals == std::string::npos || !kind) {
        return "DATA1..DATA4=TEXT[/CHECKSUM], such as DATA1=450C12/2F3A";
    }
    const std::string rest = value.substr(equals + 1);
    const std::size_t slash = rest.find('/');
    const std::string text = rest.substr(0, slash);
    if (text.size() > 6) {
        return "a version of at most 6 characters";
    }
    // Starts from the slot's current version, so without /CHECKSUM the old checksum is kept;
    // "DATA2=451" changes only the text.
    FirmwareVersion version = firmware[static_cast<std::size_t>(*SlotOfKind(*kind))];
    version.text = text;
    if (slash != std::string::npos) {
        const auto checksum = ParseHexDigits(rest.substr(slash + 1), 4);
        if (!checksum) {
            return "a checksum of 1 to 4 hexadecimal digits";
        }
        version.checksum = static_cast<std::uint16_t>(*checksum);
    }
    firmware[static_cast<std::size_t>(*SlotOfKind(*kind))] = version;
    return {};
}

}  // namespace korvel::sim
