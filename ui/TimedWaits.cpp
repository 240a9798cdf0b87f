// Waits that dispatch events while time passes, on the clock interface.
#include "ui/TimedWaits.h"

#include "platform/Clock.h"
#include "ui/ProgressDialog.h"
#include "ui/Toolkit.h"

namespace korvel {
namespace {

constexpr std::uint32_t kDefaultStepMs = 100;

}  // namespace

void TimedWaits::WaitPumping(std::uint32_t ms)
{
    std::uint32_t start = clock_.TickCount();
    std::uint32_t now = start;
    // At least one pass, so even a wait of 0 ms dispatches what is pending.
    do {
        toolkit_.PumpMessages();
        clock_.Sleep(1);
        now = clock_.TickCount();
        if (now < start) {
            start = now;  // the counter wrapped: measure again, never shorter
        }
    } while (now - start < ms);
}

void TimedWaits::WaitWithProgress(std::uint32_t totalMs, ProgressDialog* progress, std::uint32_t stepMs)
{
    if (progress == nullptr) {
        WaitPumping(totalMs);
        return;
    }
    WaitInSteps(totalMs, progress, stepMs);
}

void TimedWaits::WaitInSteps(std::uint32_t totalMs, ProgressDialog* progress, std::uint32_t stepMs)
{
    const std::uint32_t step = stepMs == 0 ? kDefaultStepMs : stepMs;
    // Whole steps only; the remainder is not waited.
    const std::uint32_t steps = totalMs / step;
    for (std::uint32_t i = 0; i < steps; ++i) {
        WaitPumping(step);
        if (progress != nullptr) {
            progress->AdvanceByTime();
        }
    }
}

}  // namespace korvel
