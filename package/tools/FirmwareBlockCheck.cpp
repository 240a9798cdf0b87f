/*
 * Feeds a firmware block through the S-record parser in pieces of the protocol's data block size
 * and reports a read fault, or the first parse fault with its line. With a kind given, it then
 * compares the parser's data sum, written as four upper-case hex digits, with that kind's set-1
 * checksum. A mismatch only warns unless strictSum is set. The return value is 0, or 1 on any
 * error.
 */
#include "package/tools/FirmwareBlockCheck.h"

#include "link/PrinterProtocol.h"
#include "package/PackageTable.h"
#include "srecord/SRecordStream.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvel {

int CheckFirmwareBlock(std::istream& in, const FirmwareBlockCheckOptions& options, std::FILE* diagnostics)
{
    const char* file = options.fileName;
    srec::SRecordStream stream;
    // Fed in the blocks the tool sends, so that the parser sees the same pieces.
    std::array<char, protocol::kDataBlockSize> chunk{};
    // Reading stops at end of input or as soon as the parser fails. The last read may be short,
    // and gcount gives the bytes actually read, including 0 at the end.
    while (in && !stream.failed()) {
        in.read(chunk.data(), chunk.size());
        stream.Feed(reinterpret_cast<const std::uint8_t*>(chunk.data()), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        std::fprintf(diagnostics, "%s: error: cannot read the firmware block\n", file);
        return 1;
    }
    stream.Finish();
    if (stream.failed()) {
        std::fprintf(diagnostics, "%s:%zu: error: malformed firmware block: %s\n", file, stream.errorLine(),
                     stream.errorText().c_str());
        return 1;
    }

    if (options.kind >= 0) {
        const std::string& expected = BuiltInPackageTable().sets[0].checksum.at(static_cast<std::size_t>(options.kind));
        char actual[8];
        // Written in the table's own form: a sum of 0x6CA8 gives "6CA8", which matches set 1's
        // DATA1 checksum.
        std::snprintf(actual, sizeof actual, "%04X", stream.dataSum());
        if (expected != actual) {
            std::fprintf(diagnostics, "%s: %s: data sum %s differs from the package's DATA%d checksum \"%s\"\n", file,
                         options.strictSum ? "error" : "warning", actual, options.kind + 1, expected.c_str());
            // Without --strict-sum a mismatch is only reported, and the exit status stays 0.
            if (options.strictSum) {
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace korvel
