// The package's constants as plain data, so that tests can load other tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel {

struct PackageTable {
    struct SetSource {
        std::array<std::string, 4> version;
        std::array<std::string, 4> checksum;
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
    std::array<std::int32_t, 4> prepareWaitSec{};
    std::array<std::int32_t, 4> sendEstimateSec{};
    std::array<std::int32_t, 4> sendTimeoutSec{};
};

const PackageTable& BuiltInPackageTable();

}  // namespace korvel
