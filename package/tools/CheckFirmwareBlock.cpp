// Build-time program: checks one firmware block before it is embedded, the way the
// printer will read it, and names the file and line of the first fault.
//
//   korvel_firmware_check [--kind N [--strict-sum]] FILE
//
// With --kind, the block's data sum is compared with the package's set-1 checksum
// of that kind (0..3): a warning, or with --strict-sum an error.
#include "package/tools/FirmwareBlockCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

int Usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--kind N [--strict-sum]] FILE\n", program);
    return 2;
}

// The whole text as a data kind 0..3; -1 for anything else ("x" is not kind 0).
int ParseKind(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 3) {
        return -1;
    }
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv)
{
    korvel::FirmwareBlockCheckOptions options;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) {
            options.kind = ParseKind(argv[++i]);
            if (options.kind < 0 || options.kind > 3) {
                return Usage(argv[0]);
            }
        } else if (std::strcmp(argv[i], "--strict-sum") == 0) {
            options.strictSum = true;
        } else if (file == nullptr && argv[i][0] != '-') {
            file = argv[i];
        } else {
            return Usage(argv[0]);
        }
    }
    if (file == nullptr) {
        return Usage(argv[0]);
    }

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: error: cannot open the firmware block\n", file);
        return 1;
    }
    options.fileName = file;
    return korvel::CheckFirmwareBlock(in, options, stderr);
}
