// The shape of each sample firmware block: header bytes, record size, address runs
// and where the short records fall, and whether the text ends with CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvel::tools {

struct SampleBlockLayout {
    struct Run {
        std::uint32_t start;
        // Consecutive pieces of the run; each ends with a shorter record unless its
        // length is a whole number of records.
        std::vector<std::uint32_t> sectionLengths;
    };

    std::string fileName;
    int kind;  // DATA1..DATA4 as 0..3
    std::vector<std::uint8_t> header;
    std::size_t recordDataBytes;
    std::vector<Run> runs;
    bool finalLineEnd;
    std::uint32_t seed;  // of the data bytes, so that every build writes the same text
};

// The blocks of the package: DATA1, DATA2 and DATA4.
const std::vector<SampleBlockLayout>& PackageSampleLayouts();

}  // namespace korvel::tools
