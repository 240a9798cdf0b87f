// The record's words for what happens to a printer between transfers. A
// replay reads them back to play the same events, so each is said once.
#pragma once

#include "sim/model/SessionScript.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::sim {

inline constexpr std::string_view kPipesDroppedEvent = "pipes dropped: ";
inline constexpr std::string_view kUnpluggedReason = "unplugged";
inline constexpr std::string_view kPluggedInEvent = "plugged in";
inline constexpr std::string_view kPrintingStartedEvent = "printing started";
inline constexpr std::string_view kPrintingStoppedEvent = "printing stopped";
inline constexpr std::string_view kRestartedEvent = "restarted in ";
inline constexpr std::string_view kPipeOpenedEvent = "open ";
// How the USB library's trace closes a pipe whose printer left the bus.
inline constexpr std::string_view kUsbPrinterLeftEvent = ": the printer left the bus";

// "error 1234 raised", or "error cleared" for 0.
std::string ErrorCodeEvent(std::uint16_t code);

// The host opened a pipe: "open PIPE00" here, "opened PIPE00 of ..." in a USB trace.
bool IsPipeOpening(std::string_view summary);

// The event a summary records, when it is one that a replay plays.
std::optional<ScriptedEvent> ParseDeviceEvent(std::string_view summary);

}  // namespace korvel::sim
