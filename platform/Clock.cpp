/*
 * Reads milliseconds from CLOCK_MONOTONIC, cut to 32 bits, and sleeps with nanosleep, resuming
 * after signal interruptions.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace korvel {

std::uint32_t SystemClock::TickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000U + static_cast<std::uint64_t>(now.tv_nsec) / 1000000U;
    // Truncating to 32 bits makes the counter wrap every 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(ms);
}

void SystemClock::Sleep(std::uint32_t ms)
{
    timespec remaining{static_cast<time_t>(ms / 1000U), static_cast<long>(ms % 1000U) * 1000000L};
    // nanosleep writes the time still remaining back into its argument, so a retry after EINTR
    // sleeps only what is left.
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {}
}

}  // namespace korvel
