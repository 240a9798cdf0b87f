// The workflow's own fixed pauses and wait steps, beside the waits the package
// settings give and the printer's own pauses (link/PrinterProtocol.h).
#pragma once

#include <cstdint>

namespace korvel::timing {

// Steps of the wait for the version reply.
inline constexpr std::uint32_t kReplyWaitStepMs = 100;
// Between closing the channel after entering download mode and opening it again.
inline constexpr std::uint32_t kReopenPauseMs = 100;
// A full bar stays on screen this long before its window goes.
inline constexpr std::uint32_t kShowFullBarMs = 500;
// Steps of the waits after entering download mode, after a prepare command and
// after leaving download mode.
inline constexpr std::uint32_t kEnterWaitStepMs = 50;
inline constexpr std::uint32_t kPrepareWaitStepMs = 100;
inline constexpr std::uint32_t kLeaveWaitStepMs = 100;

}  // namespace korvel::timing
