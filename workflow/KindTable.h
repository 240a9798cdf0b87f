// What differs per data kind DATA1..DATA4 in the workflow: the command code, the
// progress message and the label of its row.
#pragma once

#include "link/PrinterReplies.h"
#include "ui/StringTable.h"

#include <array>

namespace korvel {

struct KindInfo {
    const char* label;
    DataKind commandCode;
    int loadingMessageId;
};

inline constexpr std::array<KindInfo, 4> kKinds{{
    {"DATA1(M)", kDataKindData1, str::kLoadingData1},
    {"DATA2(T)", kDataKindData2, str::kLoadingData2},
    {"DATA3(F)", kDataKindData3, str::kLoadingData3},
    {"DATA4(M)", kDataKindData4, str::kLoadingData4},
}};

}  // namespace korvel
