// The firmware blocks linked into the program by the generated assembler file:
// each data kind with a block has a start label and a size word; a block missing
// from the build has size 0.
#include "package/EmbeddedBlocks.h"

#include <array>
#include <cstring>

extern "C" {
extern const std::uint8_t korvel_block_kind0[];
extern const std::uint64_t korvel_block_kind0_size;
extern const std::uint8_t korvel_block_kind1[];
extern const std::uint64_t korvel_block_kind1_size;
extern const std::uint8_t korvel_block_kind3[];
extern const std::uint64_t korvel_block_kind3_size;
}

namespace korvel {
namespace {

struct LinkedBlock {
    int id;
    const std::uint8_t* data;
    const std::uint64_t* size;
};

class LinkedBlocks final : public EmbeddedBlocks {
public:
    std::span<const std::uint8_t> Find(const char* type, int id) const override
    {
        if (type == nullptr || std::strcmp(type, kFirmwareBlockType) != 0) {
            return {};
        }
        for (const LinkedBlock& block : kBlocks) {
            if (block.id == id) {
                return {block.data, static_cast<std::size_t>(*block.size)};
            }
        }
        return {};
    }

private:
    static constexpr std::array<LinkedBlock, 3> kBlocks = {{
        {kFirmwareBlockIds[0], korvel_block_kind0, &korvel_block_kind0_size},
        {kFirmwareBlockIds[1], korvel_block_kind1, &korvel_block_kind1_size},
        {kFirmwareBlockIds[3], korvel_block_kind3, &korvel_block_kind3_size},
    }};
};

}  // namespace

const EmbeddedBlocks& BuiltInBlocks()
{
    static const LinkedBlocks blocks;
    return blocks;
}

}  // namespace korvel
