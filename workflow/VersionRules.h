// How printer versions are matched against the package's lists and versions.
#pragma once

#include "link/PrinterReplies.h"
#include "package/PackageTable.h"

#include <array>
#include <string>

namespace korvel {

class FirmwarePackage;

static_assert(kKindCount == kDataKindSlotCount, "the package carries a version for every slot of the printer's");

// A list text of six characters matches the start of the printer's version; when
// its sixth character is '0' only the first five count.
bool MatchesListText(const std::string& listText, const std::string& printerVersion);

// The first entry of the set's compatibility list that the printer's DATA1 and
// DATA2 versions match, as an entry index, or -1.
int FindCompatEntry(const FirmwarePackage& package, int set,
                    const std::array<DataVersion, kDataKindSlotCount>& versions);

// The printer already holds the set's firmware: DATA1 and every carried kind equal
// the set's version in all six characters and its checksum text. The checksum is
// compared too, so that damaged data behind a matching version can be rewritten.
bool HoldsPackageVersions(const FirmwarePackage& package, int set,
                          const std::array<DataVersion, kDataKindSlotCount>& versions);

// A checksum as the columns show it: four upper-case hexadecimal digits.
std::string ChecksumText(std::uint32_t checksum);

}  // namespace korvel
