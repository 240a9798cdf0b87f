/*
 * Builds in-memory firmware blocks for tests. MakeSRecordText hands a one-run layout to the sample
 * block builder, and TestBlocks keeps the resulting bytes by id. Find answers only for the
 * firmware block type. PackageLike fills three ids with blocks whose data sums are the given
 * 16-bit values.
 */
#include "TestBlocks.h"

#include "package/tools/SampleBlockBuilder.h"

#include <cstring>

namespace korvel::testing {

std::string MakeSRecordText(std::uint32_t address, std::size_t dataBytes, std::uint16_t dataSum, bool finalLineEnd)
{
    // One run of 16-byte records, written the way the sample firmware is.
    const tools::SampleBlockLayout layout{
        .fileName = "test block",
        .kind = 0,
        .header = {},
        .recordDataBytes = 16,
        .runs = {{address, {static_cast<std::uint32_t>(dataBytes)}}},
        .finalLineEnd = finalLineEnd,
        .seed = address,
    };
    return tools::BuildSampleBlock(layout, dataSum);
}

TestBlocks TestBlocks::PackageLike()
{
    TestBlocks blocks;
    blocks.Set(130, MakeSRecordText(0x80000, 1024, 0x6CA8));
    // Block 133 is built without a line end after its last record, so the package-like set holds
    // both endings.
    blocks.Set(133, MakeSRecordText(0x500000, 4096, 0xBEB3, false));
    blocks.Set(131, MakeSRecordText(0x2C0000, 512, 0xA789));
    return blocks;
}

void TestBlocks::Set(int id, std::string text)
{
    // Set replaces any earlier block under the same id, and the map owns the bytes. A span from
    // Find stays valid until Set or Remove touches that id.
    blocks_[id] = std::vector<std::uint8_t>(text.begin(), text.end());
}

std::span<const std::uint8_t> TestBlocks::Find(const char* type, int id) const
{
    // Any other type name gets an empty span, the same as an unknown id.
    if (std::strcmp(type, kFirmwareBlockType) != 0) {
        return {};
    }
    const auto found = blocks_.find(id);
    if (found == blocks_.end()) {
        return {};
    }
    return found->second;
}

}  // namespace korvel::testing
