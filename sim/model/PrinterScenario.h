// What one simulated printer is and how it misbehaves: its identity, the firmware
// it holds, its timing and the faults it shows on request. Plain data, so that a
// test or the daemon's options can set any field.
#pragma once

#include "link/PrinterReplies.h"
#include "link/PrinterUsbIds.h"
#include "sim/model/KindNames.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvel::sim {

struct FirmwareVersion {
    std::string text;            // up to six characters; shorter reads zero-padded
    std::uint16_t checksum = 0;  // 16-bit sum of the data bytes of the kind's image
};

// A point inside the data of one kind: the fault strikes when a data transfer
// arrives after this many bytes of that kind have been accepted.
struct DataTrigger {
    DataKind kind = kDataKindData1;
    std::uint64_t afterBytes = 0;
};

struct PrinterFaults {
    // The printer disappears from the bus (as if unplugged) in the data of a kind.
    std::optional<DataTrigger> vanishInData;
    // The data pipe stops accepting transfers in the data of a kind.
    std::optional<DataTrigger> stopReadingInData;
    // The data pipe halts (a USB STALL) in the data of a kind: that transfer is
    // refused. The transport keeps the pipe halted: the USB bus until the host
    // clears the halt, the socket by dropping the pipe.
    std::optional<DataTrigger> stallInData;
    // The data pipe accepts nothing more, from now on.
    bool stopReading = false;
    // Replies are cut to this many bytes; 0 gives whole replies.
    std::size_t shortReplySize = 0;
    // Replies start with ESC instead of its inverse.
    bool badReplyHeader = false;
    // Requests are taken but never answered.
    bool neverAnswer = false;
    // The leave command is taken but the printer stays in download mode.
    bool ignoreLeave = false;
    // Data is programmed, but the printer goes on reporting the versions it had
    // when it entered download mode.
    bool wrongVersionsAfterDownload = false;

    bool Any() const;
    std::string Describe() const;  // "none" or a comma-separated list
};

// Restart time of a printer that "restarts too slowly": twice the tool's wait.
inline constexpr std::uint32_t kSlowRestartMs = 30000;

struct PrinterScenario {
    std::uint16_t vendorId = protocol::kVendorId;
    std::uint16_t productId = protocol::kProductId;

    std::uint8_t modelCode = 0x5F;
    char typeLetter = 'A';
    std::string unitNumber = "601001";  // up to six characters
    std::uint16_t errorCode = 0;
    bool printing = false;

    // DATA1..DATA4. The default is a printer that the package's set 1 updates.
    std::array<FirmwareVersion, kDataKindSlotCount> firmware{{
        {"450C12", 0x2F3A},
        {"452B11", 0x9C41},
        {"453A11", 0x5D20},
        {"454E11", 0xA216},
    }};

    // Both shorter than the tool's waits (15 s after entering, 3..10 s after a
    // prepare command), as in the real printer.
    std::uint32_t restartMs = 5000;
    std::uint32_t eraseMs = 1500;
    // Throughput of the data pipe in bytes per second; 0 is unlimited.
    std::uint32_t linkRate = 0;

    PrinterFaults faults;
};

}  // namespace korvel::sim
