/*
 * Compares the printer's version texts and checksums with the package's compatibility lists and
 * with the versions and checksums of a set.
 */
#include "workflow/VersionRules.h"

#include "package/FirmwarePackage.h"

#include <cstdio>

namespace korvel {
namespace {

constexpr std::size_t kVersionLength = 6;

// Only the first six characters count; a shorter string compares only what it has, so "AB" and
// "ABC" differ.
bool SameVersion(const std::string& packageVersion, const std::string& printerVersion)
{
    return packageVersion.compare(0, kVersionLength, printerVersion, 0, kVersionLength) == 0;
}

}  // namespace

bool MatchesListText(const std::string& listText, const std::string& printerVersion)
{
    // Example: the list text "123450" against the printer's "123459" compares only "12345" and
    // matches, whereas "123451" needs all six characters to match.
    const std::size_t compared =
        listText.size() >= kVersionLength && listText[kVersionLength - 1] == '0' ? kVersionLength - 1 : kVersionLength;
    return listText.compare(0, compared, printerVersion, 0, compared) == 0;
}

int FindCompatEntry(const FirmwarePackage& package, int set,
                    const std::array<DataVersion, kDataKindSlotCount>& versions)
{
    const auto list = package.compatList(set);
    const std::string data1 = versions[0].Text();
    const std::string data2 = versions[1].Text();
    // The list holds pairs of DATA1 and DATA2 texts, and an entry's index is half its position; a
    // single space as DATA2 accepts any DATA2, and a trailing unpaired text is never read.
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        if (!MatchesListText(list[i], data1)) {
            continue;
        }
        if (list[i + 1] == " " || MatchesListText(list[i + 1], data2)) {
            return static_cast<int>(i / 2);
        }
    }
    return -1;
}

bool HoldsPackageVersions(const FirmwarePackage& package, int set,
                          const std::array<DataVersion, kDataKindSlotCount>& versions)
{
    for (int kind = 0; kind < kKindCount; ++kind) {
        // DATA1 is always compared; every other kind only when the set carries it.
        if (kind != 0 && !package.carriesKind(set, kind)) {
            continue;
        }
        if (!SameVersion(package.version(set, kind), versions[kind].Text())
            || package.checksum(set, kind) != ChecksumText(versions[kind].checksum)) {
            return false;
        }
    }
    return true;
}

std::string ChecksumText(std::uint32_t checksum)
{
    char text[16];
    // %04X pads to at least four digits, so 0x1A gives "001A", while a value above 0xFFFF prints
    // more than four.
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(checksum));
    return text;
}

}  // namespace korvel
