// What the printer check and the download share from one run to the next: the
// package set in use, the start-up inputs, the versions the printer last
// reported and what it is expected to hold, the unit last identified, whether
// this run has the printer in download mode, and the window's "Before" and
// "After" texts.
#pragma once

#include "link/DataKinds.h"
#include "link/PrinterReplies.h"
#include "package/ImageStore.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvel {

struct WorkflowState {
    // The sixteen "Before" and "After" strings, version and checksum per kind.
    struct DisplayStrings {
        std::array<std::string, kDataKindSlotCount> beforeVersion;
        std::array<std::string, kDataKindSlotCount> beforeChecksum;
        std::array<std::string, kDataKindSlotCount> afterVersion;
        std::array<std::string, kDataKindSlotCount> afterChecksum;
    };

    std::int32_t activeSet = 0;  // 0 until a version read has chosen set 1 or 2
    bool forcedDownload = false;
    bool salesMode = false;
    KindFlags kindInSet{};
    std::array<DataVersion, kDataKindSlotCount> lastReadVersions{};
    std::array<std::string, kDataKindSlotCount> expectedVersion;
    std::array<std::string, kDataKindSlotCount> expectedChecksum;
    std::string lastUnitNumber;
    bool inDownloadMode = false;
    bool reportLeaveFailure = false;
    DisplayStrings display;

    // The set whose data is shown, sent and expected: set 1 until a version
    // read has chosen set 2.
    int SetInUse() const { return activeSet == 2 ? 2 : 1; }
    bool Carries(int kind) const { return kindInSet[SetInUse() - 1][kind]; }
};

}  // namespace korvel
