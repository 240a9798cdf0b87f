// The firmware blocks this build embeds, sent the way the tool sends them, are the
// images the simulated printer's catalogue knows.
#include "InProcessFixture.h"

#include "package/EmbeddedBlocks.h"

namespace korvel::sim::testing {
namespace {

struct BlockOfKind {
    DataKind kind;
    int blockId;
    const char* version;
    std::uint16_t checksum;
};

// Pairs each embedded block id with the kind it is downloaded as, and with the version text and
// checksum the printer should then report in that kind's slot.
constexpr BlockOfKind kBlocks[] = {
    {kDataKindData1, 130, "450F12", 0x6CA8},
    {kDataKindData2, 133, "452C11", 0xBEB3},
    {kDataKindData4, 131, "454F11", 0xA789},
};

using PackageImagesTest = InProcessFixture;

TEST_F(PackageImagesTest, EmbeddedBlocksInstallThePackageVersions)
{
    host.AddPrinter();
    ASSERT_TRUE(channel.Open());
    EnterDownloadMode();
    for (const BlockOfKind& block : kBlocks) {
        // Looks the block up by firmware block type and id. An empty result stops the test before
        // any download.
        const auto bytes = BuiltInBlocks().Find(kFirmwareBlockType, block.blockId);
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(Download(block.kind, std::string(bytes.begin(), bytes.end())));
    }
    const PrinterVersions versions = ReadVersions();
    for (const BlockOfKind& block : kBlocks) {
        // SlotOfKind maps the kind to its index in versions.data.
        const auto& entry = versions.data[static_cast<std::size_t>(*SlotOfKind(block.kind))];
        EXPECT_EQ(entry.Text(), block.version);
        EXPECT_EQ(entry.checksum, block.checksum);
    }
    // A download that worked but broke the protocol along the way still fails here.
    EXPECT_TRUE(host.protocolErrors().empty()) << host.record().ErrorSummary();
}

}  // namespace
}  // namespace korvel::sim::testing
