// Virtual time that the printers (on umockdev's handler thread) and the test
// (on its own thread) share.
#pragma once

#include "platform/VirtualClock.h"

#include <functional>
#include <mutex>

namespace korvel::testing {

class SharedClock final : public Clock {
public:
    explicit SharedClock(std::uint32_t startTick = 0) : clock_(startTick) {}

    std::uint32_t TickCount() override
    {
        std::lock_guard<std::mutex> guard(lock_);
        return clock_.TickCount();
    }

    // Runs the first hook, moves time on, then runs the second: time must not
    // pass while the printer still has the tool's last write to take in, and
    // the bus re-enumerates the printers that restarted meanwhile.
    void Sleep(std::uint32_t ms) override
    {
        if (beforeSleep_) {
            beforeSleep_();
        }
        {
            std::lock_guard<std::mutex> guard(lock_);
            clock_.Advance(ms);
        }
        if (afterSleep_) {
            afterSleep_();
        }
    }

    void SetSleepHooks(std::function<void()> before, std::function<void()> after)
    {
        beforeSleep_ = std::move(before);
        afterSleep_ = std::move(after);
    }

private:
    std::mutex lock_;
    VirtualClock clock_;
    std::function<void()> beforeSleep_;
    std::function<void()> afterSleep_;
};

}  // namespace korvel::testing
