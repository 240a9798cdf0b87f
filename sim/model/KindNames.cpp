#include "sim/model/KindNames.h"

#include "link/PrinterProtocol.h"

#include <array>
#include <cctype>

namespace korvel::sim {
namespace {

constexpr std::array<DataKind, kVersionSlotCount> kSlotKinds{kDataKindData1, kDataKindData2,
                                                             kDataKindData3, kDataKindData4};

}  // namespace

std::string KindName(DataKind kind)
{
    const auto slot = VersionSlot(kind);
    return slot ? "DATA" + std::to_string(*slot + 1) : std::string("kind c");
}

std::optional<int> VersionSlot(DataKind kind)
{
    for (int slot = 0; slot < kVersionSlotCount; ++slot) {
        if (kSlotKinds[static_cast<std::size_t>(slot)] == kind) {
            return slot;
        }
    }
    return std::nullopt;
}

DataKind KindOfSlot(int slot)
{
    return kSlotKinds.at(static_cast<std::size_t>(slot));
}

std::optional<DataKind> KindOfLetter(std::uint8_t letter)
{
    for (int code = 0; code < protocol::kDataKindCount; ++code) {
        if (protocol::kDataKindLetters[static_cast<std::size_t>(code)] == letter) {
            return static_cast<DataKind>(code);
        }
    }
    return std::nullopt;
}

std::optional<DataKind> ParseKindName(const std::string& text)
{
    if (text.size() != 5) {
        return std::nullopt;
    }
    std::string upper;
    for (const char c : text) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (upper.compare(0, 4, "DATA") != 0 || upper[4] < '1' || upper[4] > '4') {
        return std::nullopt;
    }
    return KindOfSlot(upper[4] - '1');
}

}  // namespace korvel::sim
