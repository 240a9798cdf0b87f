// The package's constants as plain data, so that tests can load other tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel {

// DATA1..DATA4, indexes 0..3. The package stands on its own, so it names the
// count itself; the workflow checks that it matches the printer's.
inline constexpr int kKindCount = 4;

struct PackageTable {
    struct SetSource {
        std::array<std::string, kKindCount> version;
        std::array<std::string, kKindCount> checksum;
        std::int32_t compatCount = 0;
        // Entry texts "DATA1,DATA2"; an index beyond the list reads as "".
        std::vector<std::string> entries;
    };

    std::string vendorIdText;
    std::string productIdText;
    std::string modelCodeText;
    std::array<SetSource, 2> sets;

    std::int32_t enterModeWaitSec = 0;
    std::int32_t leaveModeWaitSec = 0;
    std::array<std::int32_t, kKindCount> prepareWaitSec{};
    std::array<std::int32_t, kKindCount> sendEstimateSec{};
    std::array<std::int32_t, kKindCount> sendTimeoutSec{};
};

const PackageTable& BuiltInPackageTable();

}  // namespace korvel
