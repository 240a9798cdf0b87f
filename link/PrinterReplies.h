// What the printer's replies decode into.
#pragma once

#include "link/DataKinds.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvel {

struct DataVersion {
    char text[8] = {};           // six characters and two zero bytes
    std::uint32_t checksum = 0;  // 16-bit value as reported

    // The text up to its first zero byte.
    std::string Text() const;
};

struct PrinterVersions {
    std::array<DataVersion, kDataKindSlotCount> data{};  // by slot
};

struct PrinterIdentity {
    std::string modelCode;  // two lower-case hexadecimal digits
    int errorCode = 0;      // 0..65535
    std::int16_t printingFlag = 0;
    char typeLetter = 0;
    std::string unitNumber;  // up to six characters, ends at a zero byte
};

}  // namespace korvel
