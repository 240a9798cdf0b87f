// The check of one firmware block, read the way the printer reads it, with the
// diagnostics a build shows. The program korvel_firmware_check and its fuzz
// target share it.
#pragma once

#include <cstdio>
#include <istream>

namespace korvel {

struct FirmwareBlockCheckOptions {
    const char* fileName = "";  // names the block in diagnostics
    int kind = -1;              // 0..3: compare the data sum with the package's checksum
    bool strictSum = false;     // a differing sum is an error, not a warning
};

// Reads the whole block from in and writes "FILE:LINE: error: ..." lines to
// diagnostics. Returns the program's exit status: 0 when the block is sound.
int CheckFirmwareBlock(std::istream& in, const FirmwareBlockCheckOptions& options, std::FILE* diagnostics);

}  // namespace korvel
