// The image store with small stand-in blocks: which blocks are loaded, the time
// bases, the active images, and that a failed load leaves nothing behind.
#include "package/ImageStore.h"

#include "package/FirmwarePackage.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace korvel {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;

// Only type "BINARY" and ids it holds are answered, as views of its own vectors, so tests can
// compare pointers and change or remove a block between loads.
class FakeBlocks final : public EmbeddedBlocks {
public:
    std::span<const std::uint8_t> Find(const char* type, int id) const override
    {
        // The lookup is recorded before the checks, so lookups lists every query in order,
        // including queries that return nothing.
        lookups.emplace_back(type, id);
        const auto it = blocks.find(id);
        if (std::string(type) != "BINARY" || it == blocks.end()) {
            return {};
        }
        return it->second;
    }

    // Ids 130, 133 and 131 hold 3, 4 and 5 bytes. The store looks them up for kinds 0, 1 and 3, so
    // each image's length shows which block it came from.
    std::map<int, std::vector<std::uint8_t>> blocks = {
        {130, {'S', '0', '1'}}, {133, {'S', '0', '2', '2'}}, {131, {'S', '0', '4', '4', '4'}}};
    mutable std::vector<std::pair<std::string, int>> lookups;
};

// These are the expected lengths by kind; kind 2 has no block and stays empty.
constexpr std::array<std::uint32_t, kKindCount> kFakeLength = {3, 4, 0, 5};

// Set numbers 1 and 2 map to flag rows 0 and 1.
KindFlags FlagsOf(const FirmwarePackage& package)
{
    KindFlags flags{};
    for (int set : {1, 2}) {
        for (int kind = 0; kind < kKindCount; ++kind) {
            flags[set - 1][kind] = package.carriesKind(set, kind);
        }
    }
    return flags;
}

class ImageStoreTest : public ::testing::Test {
protected:
    // The built-in settings carry kinds 0, 1 and 3 in set 1 and nothing in set 2.
    ImageStoreTest() { EXPECT_TRUE(package.LoadSettings()); }

    // For every kind, this checks both set images and the active image for zero length and null
    // data.
    void ExpectNothingAllocated() const
    {
        for (int kind = 0; kind < kKindCount; ++kind) {
            for (const FirmwareImage* image :
                 {&store.image(1, kind), &store.image(2, kind), &store.activeImage(kind)}) {
                EXPECT_EQ(image->length, 0u) << "kind " << kind;
                EXPECT_EQ(image->data(), nullptr) << "kind " << kind;
            }
        }
    }

    FirmwarePackage package;
    FakeBlocks blocks;
    ImageStore store{package, blocks};
};

TEST_F(ImageStoreTest, StartsEmpty)
{
    ExpectNothingAllocated();
    EXPECT_EQ(store.progressBaseMs(1), 0u);
    EXPECT_EQ(store.progressBaseMs(2), 0u);
    EXPECT_EQ(store.activeProgressBaseMs(), 0u);
}

TEST_F(ImageStoreTest, LoadsTheCarriedKindsOfSetTwoThenSetOne)
{
    ASSERT_TRUE(store.LoadImages(FlagsOf(package)));
    for (int kind = 0; kind < kKindCount; ++kind) {
        EXPECT_EQ(store.image(1, kind).length, kFakeLength[kind]);
        EXPECT_EQ(store.image(2, kind).length, 0u);
    }
    EXPECT_EQ(std::vector<std::uint8_t>(store.image(1, 3).data(), store.image(1, 3).data() + 5), blocks.blocks[131]);
    using Lookup = std::pair<std::string, int>;
    // Set 2 carries nothing, so only set 1's three kinds are looked up, in kind order.
    EXPECT_EQ(blocks.lookups, (std::vector<Lookup>{{"BINARY", 130}, {"BINARY", 133}, {"BINARY", 131}}));
    EXPECT_EQ(store.progressBaseMs(1), 78'000u);
    EXPECT_EQ(store.progressBaseMs(2), 3'000u);
}

TEST_F(ImageStoreTest, TimeBaseCountsEveryLoadedKindOfTheSet)
{
    KindFlags flags{};
    flags[1] = {true, false, false, true};  // set 2: DATA1 and DATA4
    ASSERT_TRUE(store.LoadImages(flags));
    // Set 2's DATA1 adds 8 + 7 s and its DATA4 adds 3 + 3 s, on top of the fixed 3 s. Set 1, with
    // no kind flagged, keeps only the 3 s.
    EXPECT_EQ(store.progressBaseMs(2), (15u + 6u + 3u) * 1000u);
    EXPECT_EQ(store.progressBaseMs(1), 3'000u);
}

struct FailingLoad {
    const char* name;
    KindFlags flags;
    // A missingBlock of 0 matches no id, so erasing it leaves the blocks unchanged.
    int missingBlock;  // 0: none
};

class ImageStoreFailingLoad : public ImageStoreTest, public ::testing::WithParamInterface<FailingLoad> {};

TEST_P(ImageStoreFailingLoad, ReleasesEverythingItLoaded)
{
    blocks.blocks.erase(GetParam().missingBlock);
    EXPECT_FALSE(store.LoadImages(GetParam().flags));
    ExpectNothingAllocated();
}

// Flagging kind 2 fails because it has no block. In the second case set 2 has already loaded
// DATA1, which the failed load must then release.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageStoreFailingLoad,
    ::testing::Values(FailingLoad{"Set1CarriesData3", KindFlags{{{true, true, true, true}, {}}}, 0},
                      FailingLoad{"Set2CarriesData3AfterData1",
                                  KindFlags{{{true, true, false, true}, {true, false, true}}}, 0},
                      FailingLoad{"Data4BlockMissing", KindFlags{{{true, true, false, true}, {}}}, 131},
                      FailingLoad{"Data2BlockEmpty", KindFlags{{{true, true, false, true}, {}}}, 133}),
    CaseName());

// A block of zero bytes counts as missing, and the image stays null.
TEST_F(ImageStoreTest, AnEmptyBlockReadsAsMissing)
{
    blocks.blocks[130].clear();
    FirmwareImage image;
    EXPECT_FALSE(store.LoadImageResource(0, image));
    EXPECT_EQ(image.length, 0u);
    EXPECT_EQ(image.data(), nullptr);
}

TEST_F(ImageStoreTest, LoadImageResourceFindsEachKindsBlock)
{
    // The loop runs from -1 to kKindCount so that both out-of-range indexes are covered, and each
    // must fail like kind 2.
    for (int kind = -1; kind <= kKindCount; ++kind) {
        FirmwareImage image;
        const bool exists = kind >= 0 && kind < kKindCount && kFakeLength[kind] != 0;
        EXPECT_EQ(store.LoadImageResource(kind, image), exists) << "kind " << kind;
        EXPECT_EQ(image.length, exists ? kFakeLength[kind] : 0u) << "kind " << kind;
    }
}

TEST_F(ImageStoreTest, ImagesAreTheEmbeddedBytesThemselves)
{
    // Nothing is copied: a download holds no memory for its images.
    ASSERT_TRUE(store.LoadImages(FlagsOf(package)));
    store.SelectActiveImages(1);
    // Equal pointers show that both the set image and the active image point into the block's own
    // storage.
    for (const auto& [kind, id] : {std::pair{0, 130}, std::pair{1, 133}, std::pair{3, 131}}) {
        EXPECT_EQ(store.image(1, kind).data(), blocks.blocks[id].data()) << "kind " << kind;
        EXPECT_EQ(store.activeImage(kind).data(), blocks.blocks[id].data()) << "kind " << kind;
    }
}

TEST_F(ImageStoreTest, ActiveImagesAreThoseOfTheChosenSet)
{
    ASSERT_TRUE(store.LoadImages(FlagsOf(package)));
    store.SelectActiveImages(1);
    for (int kind = 0; kind < kKindCount; ++kind) {
        const FirmwareImage& active = store.activeImage(kind);
        const FirmwareImage& source = store.image(1, kind);
        ASSERT_EQ(active.length, source.length);
        if (source.length != 0) {
            EXPECT_EQ(0, std::memcmp(active.data(), source.data(), source.length));
        }
    }
    EXPECT_EQ(store.activeProgressBaseMs(), 78'000u);

    // Set 2 loaded nothing, so every active image is empty and the base falls back to the fixed
    // 3000 ms.
    store.SelectActiveImages(2);
    for (int kind = 0; kind < kKindCount; ++kind) {
        EXPECT_EQ(store.activeImage(kind).length, 0u);
        EXPECT_EQ(store.activeImage(kind).data(), nullptr);
    }
    EXPECT_EQ(store.activeProgressBaseMs(), 3'000u);
    EXPECT_EQ(store.image(1, 0).length, 3u) << "set images stay loaded";
}

TEST_F(ImageStoreTest, FreeImagesReleasesAllAndIsHarmlessTwice)
{
    ASSERT_TRUE(store.LoadImages(FlagsOf(package)));
    store.SelectActiveImages(1);
    // The second call must find nothing left to release and must change no state.
    store.FreeImages();
    ExpectNothingAllocated();
    store.FreeImages();
    ExpectNothingAllocated();
    EXPECT_EQ(store.progressBaseMs(1), 78'000u) << "time bases stay";
}

TEST_F(ImageStoreTest, ASecondAttemptLoadsAfresh)
{
    ASSERT_TRUE(store.LoadImages(FlagsOf(package)));
    store.FreeImages();
    // The replaced block must show up in the second load, so nothing from the first load may be
    // kept.
    blocks.blocks[130] = {'n', 'e', 'w', '!'};
    ASSERT_TRUE(store.LoadImages(FlagsOf(package)));
    EXPECT_EQ(store.image(1, 0).length, 4u);
    EXPECT_EQ(store.image(1, 0).data()[3], '!');
}

}  // namespace
}  // namespace korvel
