// The printer's three replies, laid out byte for byte from the protocol
// definitions, and the reply faults applied to them.
#pragma once

#include "sim/model/PrinterScenario.h"

#include <array>
#include <cstdint>
#include <vector>

namespace korvel::sim {

using Bytes = std::vector<std::uint8_t>;

Bytes BuildVersionReply(const std::array<FirmwareVersion, kDataKindSlotCount>& firmware);
Bytes BuildStateReply(const PrinterScenario& scenario);
Bytes BuildIdentityReply(const PrinterScenario& scenario);

// Cuts the reply or spoils its header as the faults ask.
void ApplyReplyFaults(const PrinterFaults& faults, Bytes& reply);

}  // namespace korvel::sim
