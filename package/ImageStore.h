// The embedded firmware images of both package sets, loaded for one download
// attempt, with the time bases of their progress windows.
#pragma once

#include "package/EmbeddedBlocks.h"

#include <array>
#include <cstdint>

namespace korvel {

class FirmwarePackage;

// One embedded data block as a download sends it. The blocks are read-only and
// live as long as the program, so an image refers to the block's own bytes:
// nothing is copied, and a download holds no memory beyond the pages it reads.
struct FirmwareImage {
    const std::uint8_t* bytes = nullptr;  // null when empty
    std::uint32_t length = 0;

    const std::uint8_t* data() const { return bytes; }
};

using KindFlags = std::array<std::array<bool, kKindCount>, 2>;  // [set - 1][kind]

class ImageStore {
public:
    explicit ImageStore(const FirmwarePackage& package, const EmbeddedBlocks& blocks = BuiltInBlocks());

    bool LoadImageResource(int kind, FirmwareImage& image) const;
    bool LoadImages(const KindFlags& kindInSet);
    void SelectActiveImages(int activeSet);
    void FreeImages();

    const FirmwareImage& image(int set, int kind) const;
    const FirmwareImage& activeImage(int kind) const { return activeImages_.at(kind); }
    std::uint32_t progressBaseMs(int set) const { return progressBaseMs_.at(set == 2 ? 1 : 0); }
    std::uint32_t activeProgressBaseMs() const { return activeProgressBaseMs_; }

private:
    const FirmwarePackage& package_;
    const EmbeddedBlocks& blocks_;
    std::array<std::array<FirmwareImage, kKindCount>, 2> setImages_;
    std::array<std::uint32_t, 2> progressBaseMs_{};
    std::array<FirmwareImage, kKindCount> activeImages_;
    std::uint32_t activeProgressBaseMs_ = 0;
};

}  // namespace korvel
