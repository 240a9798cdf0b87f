// Small firmware blocks for tests: valid S-record text whose data bytes add up
// to a chosen 16-bit sum, so a simulated printer recognises them as the
// package's images without the weight of the real ones.
#pragma once

#include "package/EmbeddedBlocks.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korvel::testing {

// S0, S3 records of 16 data bytes from address, S7; CR LF between records and,
// unless finalLineEnd is false, after the last.
std::string MakeSRecordText(std::uint32_t address, std::size_t dataBytes, std::uint16_t dataSum,
                            bool finalLineEnd = true);

class TestBlocks final : public EmbeddedBlocks {
public:
    // Blocks for ids 130, 133 and 131 whose sums are the package's checksums.
    static TestBlocks PackageLike();

    void Set(int id, std::string text);
    void Remove(int id) { blocks_.erase(id); }

    std::span<const std::uint8_t> Find(const char* type, int id) const override;

private:
    std::map<int, std::vector<std::uint8_t>> blocks_;
};

}  // namespace korvel::testing
