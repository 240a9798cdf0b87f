// A firmware version named in words, as the daemon's --version option and the
// control command take it: "DATA1=450C12/2F3A", the checksum optional.
#pragma once

#include "sim/model/PrinterScenario.h"

#include <array>
#include <string>

namespace korvel::sim {

// Sets that kind's version in firmware (and its checksum when one is given).
// Returns what was expected instead, or an empty string when it was set.
std::string ApplyVersionOption(const std::string& value, std::array<FirmwareVersion, kDataKindSlotCount>& firmware);

}  // namespace korvel::sim
