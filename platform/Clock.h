// The millisecond tick counter and the plain sleep that all timing is built on.
// Tests replace it with VirtualClock so that long waits cost no real time.
#pragma once

#include <cstdint>

namespace korvel {

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary origin, 32 bits, wrapping. Only unsigned
    // differences of two readings are meaningful.
    virtual std::uint32_t TickCount() = 0;

    // Blocks for the given time without dispatching any window messages.
    virtual void Sleep(std::uint32_t ms) = 0;
};

// CLOCK_MONOTONIC truncated to 32 bits, and nanosleep.
class SystemClock final : public Clock {
public:
    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t ms) override;
};

}  // namespace korvel
