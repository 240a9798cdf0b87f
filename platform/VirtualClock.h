// A clock for tests and the in-process printer: time moves only when someone
// sleeps or advances it.
#pragma once

#include "platform/Clock.h"

namespace korvel {

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::uint32_t startTick = 0) : now_(startTick) {}

    std::uint32_t TickCount() override { return now_; }
    void Sleep(std::uint32_t ms) override { Advance(ms); }

    void Advance(std::uint32_t ms);

    // Total virtual time that has passed since construction, without wrapping.
    std::uint64_t Elapsed() const { return elapsed_; }

private:
    std::uint32_t now_;
    std::uint64_t elapsed_ = 0;
};

}  // namespace korvel
