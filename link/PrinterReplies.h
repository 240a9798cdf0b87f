// What the printer's replies decode into, and the kind codes of the data commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvel {

// Kind code of PrepareData and StartData. Not the data index 0..3: DATA3 is 3
// and DATA4 is 4; 2 exists in the printer but the tool never sends it.
enum DataKind : int {
    kDataKindData1 = 0,
    kDataKindData2 = 1,
    kDataKindUnused = 2,
    kDataKindData3 = 3,
    kDataKindData4 = 4,
};

struct DataVersion {
    char text[8] = {};            // six characters and two zero bytes
    std::uint32_t checksum = 0;   // 16-bit value as reported

    // The text up to its first zero byte.
    std::string Text() const;
};

struct PrinterVersions {
    std::array<DataVersion, 4> data{};  // DATA1..DATA4
};

struct PrinterIdentity {
    std::string modelCode;         // two lower-case hexadecimal digits
    int errorCode = 0;             // 0..65535
    std::int16_t printingFlag = 0;
    char typeLetter = 0;
    std::string unitNumber;        // up to six characters, ends at a zero byte
};

}  // namespace korvel
