// The firmware blocks linked into the program, read through the image store as a
// download reads them: sizes, endings, and what the printer will compute from them.
#include "package/FirmwarePackage.h"
#include "package/ImageStore.h"
#include "srecord/SRecordStream.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include <string>
#include <string_view>

namespace korvel {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;

struct BlockFacts {
    const char* name;
    int kind;
    std::uint32_t size;
    std::size_t records;  // S0, S3 and S7
    std::uint64_t dataBytes;
    bool endsWithLineEnd;
};

class EmbeddedFirmware : public ::testing::TestWithParam<BlockFacts> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(package.LoadSettings());
        KindFlags flags{};
        for (int kind = 0; kind < kKindCount; ++kind) {
            flags[0][kind] = package.carriesKind(1, kind);
            flags[1][kind] = package.carriesKind(2, kind);
        }
        ASSERT_TRUE(store.LoadImages(flags));
    }

    std::string_view Text(int kind) const
    {
        const FirmwareImage& image = store.image(1, kind);
        return {reinterpret_cast<const char*>(image.data()), image.length};
    }

    FirmwarePackage package;
    ImageStore store{package};
};

TEST_P(EmbeddedFirmware, HasTheBlockSize)
{
    EXPECT_EQ(store.image(1, GetParam().kind).length, GetParam().size);
}

TEST_P(EmbeddedFirmware, EndsWithTheS7Record)
{
    const std::string_view text = Text(GetParam().kind);
    // Strip the trailing CR LF first, when there is one, so that rfind finds the break before the
    // S7 record and not the final one.
    const std::string_view body = GetParam().endsWithLineEnd ? text.substr(0, text.size() - 2) : text;
    if (GetParam().endsWithLineEnd) {
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
    const std::size_t lastLine = body.rfind("\r\n");
    ASSERT_NE(lastLine, std::string_view::npos);
    EXPECT_EQ(body.substr(lastLine + 2, 4), "S705");
    // That is 14 characters: "S705", then five bytes as ten hex digits (a 4-byte address and a
    // checksum byte).
    EXPECT_EQ(body.size() - lastLine - 2, 14u) << "the S7 record and nothing else";
}

TEST_P(EmbeddedFirmware, ParsesToThePackageChecksum)
{
    // As the printer receives it: 4096-byte chunks, the last one padded with zeros.
    const FirmwareImage& image = store.image(1, GetParam().kind);
    srec::SRecordStream stream;
    std::uint32_t at = 0;
    // Only whole chunks go here. For DATA1's 2'974'518 bytes that is 726 chunks (2'973'696 bytes),
    // which leaves 822 bytes for the padded last chunk.
    for (; at + 4096 <= image.length; at += 4096) {
        stream.Feed(image.data() + at, 4096);
    }
    // This buffer is zero-initialised, so the bytes past the image end are zeros. If the length
    // were a multiple of 4096, the last chunk fed would be all zeros.
    std::array<std::uint8_t, 4096> last{};
    std::copy(image.data() + at, image.data() + image.length, last.begin());
    stream.Feed(last.data(), last.size());
    stream.Finish();

    // The test expects the zeros after the S7 record not to spoil completion.
    ASSERT_TRUE(stream.complete()) << "line " << stream.errorLine() << ": " << stream.errorText();
    EXPECT_EQ(stream.recordCount(), GetParam().records);
    EXPECT_EQ(stream.dataByteCount(), GetParam().dataBytes);
    char sum[8];
    // "%04X" pads to the four upper-case hex digits of the package form, such as "6CA8".
    std::snprintf(sum, sizeof sum, "%04X", stream.dataSum());
    EXPECT_EQ(sum, package.checksum(1, GetParam().kind));
}

INSTANTIATE_TEST_SUITE_P(Blocks, EmbeddedFirmware,
                         ::testing::Values(BlockFacts{"DATA1", 0, 2'974'518, 1 + 40'200 + 1, 1'165'642, true},
                                           BlockFacts{"DATA2", 1, 6'291'482, 1 + 131'072 + 1, 2'097'152, false},
                                           BlockFacts{"DATA4", 3, 370'828, 1 + 7'725 + 1, 123'600, true}),
                         CaseName());

TEST(EmbeddedFirmwareSets, BuiltInSettingsLoadSetOneOnly)
{
    FirmwarePackage package;
    ASSERT_TRUE(package.LoadSettings());
    ImageStore store(package);
    KindFlags flags{};
    flags[0] = {true, true, false, true};
    ASSERT_TRUE(store.LoadImages(flags));
    // Set 1's base is (3 + 15 + 54 + 6) * 1000: the fixed 3 s plus preparation wait and estimate
    // for kinds 0, 1 and 3. Set 2 has no kinds, so it keeps only the 3 s.
    EXPECT_EQ(store.progressBaseMs(1), 78'000u);
    EXPECT_EQ(store.progressBaseMs(2), 3'000u);
    EXPECT_EQ(store.image(1, 2).length, 0u);
    FirmwareImage data3;
    // This asks for kind 2's block directly, whatever the flags, so it shows there is no DATA3
    // block at all.
    EXPECT_FALSE(store.LoadImageResource(2, data3)) << "DATA3 has no block";
    EXPECT_TRUE(BuiltInBlocks().Find("BINARY", 132).empty());
    // Id 130 is the block the store reads for DATA1 under "BINARY"; under "RCDATA" it is not
    // found.
    EXPECT_TRUE(BuiltInBlocks().Find("RCDATA", 130).empty());
}

}  // namespace
}  // namespace korvel
