// Loading the embedded firmware blocks for one download attempt, choosing the
// active set's images, and letting them go afterwards.
#include "package/ImageStore.h"

#include "package/FirmwarePackage.h"

#include <algorithm>
#include <limits>

namespace korvel {
namespace {

void Clear(FirmwareImage& image)
{
    image = FirmwareImage{};
}

}  // namespace

ImageStore::ImageStore(const FirmwarePackage& package, const EmbeddedBlocks& blocks)
    : package_(package), blocks_(blocks)
{}

const FirmwareImage& ImageStore::image(int set, int kind) const
{
    // Set 2 maps to row 1 and any other set value to row 0; at() throws std::out_of_range for a
    // kind outside 0..kKindCount-1.
    return setImages_.at(set == 2 ? 1 : 0).at(kind);
}

bool ImageStore::LoadImageResource(int kind, FirmwareImage& image) const
{
    // Cleared first, so every false return leaves an empty image with null bytes and length 0.
    Clear(image);
    if (kind < 0 || kind >= kKindCount || kFirmwareBlockIds[kind] == kNoBlock) {
        return false;
    }
    const std::span<const std::uint8_t> block = blocks_.Find(kFirmwareBlockType, kFirmwareBlockIds[kind]);
    // An empty block counts as not found, and a block too large for the 32-bit length is refused
    // rather than truncated.
    if (block.empty() || block.size() > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    // The image points into the embedded block itself, so it stays valid only as long as blocks_
    // does.
    image.bytes = block.data();
    image.length = static_cast<std::uint32_t>(block.size());
    return true;
}

bool ImageStore::LoadImages(const KindFlags& kindInSet)
{
    for (auto& images : setImages_) {
        for (auto& image : images) {
            Clear(image);
        }
    }
    // Both time bases are reset as well, so nothing from an earlier attempt survives a new load.
    progressBaseMs_ = {};

    // Set 2 first, then set 1, each in kind order.
    for (const std::size_t set : {1u, 0u}) {
        // Each set's base starts from kProgressBaseExtraSec and adds the prepare wait and send
        // estimate of each kind it holds. With the built-in table, a set holding kinds 0 and 1
        // gives the extra plus 8+7+10+44, that is 69 seconds more.
        std::int64_t seconds = kProgressBaseExtraSec;
        for (int kind = 0; kind < kKindCount; ++kind) {
            if (!kindInSet[set][kind]) {
                continue;
            }
            if (!LoadImageResource(kind, setImages_[set][kind])) {
                // A failed kind frees every image loaded so far before returning false.
                FreeImages();
                return false;
            }
            seconds += std::int64_t{package_.prepareWaitSec[kind]} + package_.sendEstimateSec[kind];
        }
        progressBaseMs_[set] = SecondsToMs(seconds);
    }
    return true;
}

void ImageStore::SelectActiveImages(int activeSet)
{
    // Copies the chosen row's image descriptors (pointers and lengths). activeSet 2 selects row 1
    // and any other value selects row 0, the same mapping progressBaseMs uses.
    activeImages_ = setImages_[activeSet == 2 ? 1 : 0];
    activeProgressBaseMs_ = progressBaseMs(activeSet);
}

void ImageStore::FreeImages()
{
    // Only the descriptors are reset; the embedded bytes they pointed to are left untouched.
    for (auto& image : activeImages_) {
        Clear(image);
    }
    for (auto& images : setImages_) {
        for (auto& image : images) {
            Clear(image);
        }
    }
}

}  // namespace korvel
