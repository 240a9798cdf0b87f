// Sample block text: pseudo-random data, nudged at its end to the wanted sum, cut
// into records along the layout's runs and sections.
#include "package/tools/SampleBlockBuilder.h"

#include "package/tools/SRecordWriter.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <stdexcept>

namespace korvel::tools {
namespace {

std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(count);
    // A xorshift state of 0 would stay 0 forever, so seed 0 is turned into 1.
    std::uint32_t state = seed != 0 ? seed : 1;
    for (auto& b : bytes) {
        state ^= state << 13;  // xorshift32
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// Raises or lowers bytes from the end, whichever way is shorter, until the
// 16-bit sum is the wanted one.
void AdjustSum(std::vector<std::uint8_t>& bytes, std::uint16_t wanted)
{
    // The sum is taken modulo 65536, the width of the checksum.
    const auto sum = static_cast<std::uint16_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
    // Both distances are taken modulo 65536. For example, with a sum of 0x0010 and a wanted
    // 0x0005, up is 0xFFF5 and down is 0x000B, so the last bytes are lowered by 11 in total.
    const unsigned up = static_cast<std::uint16_t>(wanted - sum);
    const unsigned down = static_cast<std::uint16_t>(sum - wanted);
    const bool raise = up <= down;
    unsigned left = raise ? up : down;
    for (auto it = bytes.rbegin(); it != bytes.rend() && left != 0; ++it) {
        // Room is how far this byte can move without wrapping: 255 minus the byte when raising,
        // the byte itself when lowering.
        const unsigned room = raise ? 0xFFu - *it : *it;
        const unsigned step = std::min(room, left);
        *it = static_cast<std::uint8_t>(raise ? *it + step : *it - step);
        left -= step;
    }
    // Something is still left only when every byte has reached 0 or 255.
    if (left != 0) {
        throw std::invalid_argument("too few data bytes to reach the data sum");
    }
}

}  // namespace

std::string BuildSampleBlock(const SampleBlockLayout& layout, std::uint16_t dataSum)
{
    // A record size of 0 would keep the record loop below from ever advancing.
    if (layout.recordDataBytes == 0 || layout.runs.empty()) {
        throw std::invalid_argument("a block needs records and at least one run");
    }
    std::size_t total = 0;
    for (const auto& run : layout.runs) {
        // The data is generated for all sections of all runs together, so the sum adjustment
        // applies to the whole block.
        total += std::accumulate(run.sectionLengths.begin(), run.sectionLengths.end(), std::size_t{0});
    }
    std::vector<std::uint8_t> data = RandomBytes(total, layout.seed);
    AdjustSum(data, dataSum);

    std::string text;
    SRecordWriter writer(text);
    writer.Header(layout.header);
    writer.LineEnd();
    const std::span<const std::uint8_t> all(data);
    std::size_t next = 0;
    for (const auto& run : layout.runs) {
        std::uint32_t address = run.start;
        for (const std::uint32_t length : run.sectionLengths) {
            for (std::uint32_t done = 0; done < length;) {
                // Each record takes up to recordDataBytes. For example, a section of 2000*29+12
                // bytes with 29-byte records gives 2000 full records, then one of 12.
                const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(layout.recordDataBytes, length - done));
                writer.Data(address, all.subspan(next, n));
                writer.LineEnd();
                // The address runs on across the sections of one run and restarts only at the next
                // run's start. next walks through the data in the same order the bytes were
                // summed.
                address += n;
                done += n;
                next += n;
            }
        }
    }
    // The S7 start address is the first run's start.
    writer.Termination(layout.runs.front().start);
    if (layout.finalLineEnd) {
        writer.LineEnd();
    }
    return text;
}

}  // namespace korvel::tools
