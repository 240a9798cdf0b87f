// The build's firmware block checker on any block. The first byte picks the
// options (the data kind to compare, strict or not); the rest is the block.
#include "FuzzCheck.h"
#include "package/tools/FirmwareBlockCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static std::FILE* const diagnostics = std::fopen("/dev/null", "w");
    korvel::fuzz::Require(diagnostics != nullptr, "/dev/null cannot be opened");

    korvel::FirmwareBlockCheckOptions options;
    options.fileName = "DATA1.mot";
    options.kind = data[0] % 5 - 1;
    options.strictSum = (data[0] & 0x80) != 0;
    std::istringstream block(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const int status = korvel::CheckFirmwareBlock(block, options, diagnostics);
    korvel::fuzz::Require(status == 0 || status == 1, "an exit status other than 0 or 1");
    return 0;
}
