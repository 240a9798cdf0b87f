// The data kinds: the five codes the printer's data commands carry, and the four
// kinds the tool updates (DATA1..DATA4) in the order of the version reply and of
// the window's rows. A kind's slot is its place in that order; its command letter
// is protocol::kDataKindLetters[code].
#pragma once

#include "link/PrinterProtocol.h"

#include <array>
#include <cstddef>
#include <optional>

namespace korvel {

// Kind code of PrepareData and StartData. Not the slot: DATA3 is 3 and DATA4 is
// 4; 2 exists in the printer but the tool never sends it.
enum DataKind : int {
    kDataKindData1 = 0,
    kDataKindData2 = 1,
    kDataKindUnused = 2,
    kDataKindData3 = 3,
    kDataKindData4 = 4,
};

inline constexpr std::size_t kDataKindSlotCount = protocol::kVersionEntryCount;

struct DataKindInfo {
    DataKind code;
    const char* name;   // "DATA1"
    const char* label;  // "DATA1(M)", as the window's row and the messages show it
};

inline constexpr std::array<DataKindInfo, kDataKindSlotCount> kDataKinds{{
    {kDataKindData1, "DATA1", "DATA1(M)"},
    {kDataKindData2, "DATA2", "DATA2(T)"},
    {kDataKindData3, "DATA3", "DATA3(F)"},
    {kDataKindData4, "DATA4", "DATA4(M)"},
}};

// The slot of a kind's version, none for the kind without one.
constexpr std::optional<std::size_t> SlotOfKind(DataKind kind)
{
    for (std::size_t slot = 0; slot < kDataKinds.size(); ++slot) {
        if (kDataKinds[slot].code == kind) {
            return slot;
        }
    }
    return std::nullopt;
}

static_assert(protocol::kDataKindCount == kDataKindData4 + 1, "a letter for every code");

}  // namespace korvel
