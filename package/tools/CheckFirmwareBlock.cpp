// Build-time program: checks one firmware block before it is embedded, the way the
// printer will read it, and names the file and line of the first fault.
//
//   korvel_firmware_check [--kind N [--strict-sum]] FILE
//
// With --kind, the block's data sum is compared with the package's set-1 checksum
// of that kind (0..3): a warning, or with --strict-sum an error.
#include "package/PackageTable.h"
#include "srecord/SRecordStream.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t kChunkSize = 4096;  // the size of the blocks the tool sends

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--kind N [--strict-sum]] FILE\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int kind = -1;
    bool strictSum = false;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) {
            kind = std::atoi(argv[++i]);
            if (kind < 0 || kind > 3) {
                return Usage(argv[0]);
            }
        } else if (std::strcmp(argv[i], "--strict-sum") == 0) {
            strictSum = true;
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
    korvel::srec::SRecordStream stream;
    std::array<char, kChunkSize> chunk;
    while (in && !stream.failed()) {
        in.read(chunk.data(), chunk.size());
        stream.Feed(reinterpret_cast<const std::uint8_t*>(chunk.data()), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        std::fprintf(stderr, "%s: error: cannot read the firmware block\n", file);
        return 1;
    }
    stream.Finish();
    if (stream.failed()) {
        std::fprintf(stderr, "%s:%zu: error: malformed firmware block: %s\n", file, stream.errorLine(),
                     stream.errorText().c_str());
        return 1;
    }

    if (kind >= 0) {
        const std::string& expected = korvel::BuiltInPackageTable().sets[0].checksum.at(kind);
        char actual[8];
        std::snprintf(actual, sizeof actual, "%04X", stream.dataSum());
        if (expected != actual) {
            std::fprintf(stderr, "%s: %s: data sum %s differs from the package's DATA%d checksum \"%s\"\n", file,
                         strictSum ? "error" : "warning", actual, kind + 1, expected.c_str());
            if (strictSum) {
                return 1;
            }
        }
    }
    return 0;
}
