// Waits that dispatch events while time passes, on the clock interface. Between
// dispatches they sleep in the toolkit's event loop, which wakes them for the
// next event, rather than waking every millisecond to look for one.
#include "ui/TimedWaits.h"

#include "platform/Clock.h"
#include "ui/ProgressDialog.h"
#include "ui/Toolkit.h"

#include <algorithm>

namespace korvel {
namespace {

constexpr std::uint32_t kDefaultStepMs = 100;

}  // namespace

bool TimedWaits::Idle(std::uint32_t ms)
{
    if (toolkit_.WaitForMessages(ms)) {
        return true;
    }
    clock_.Sleep(ms);
    return false;
}

void TimedWaits::WaitPumping(std::uint32_t ms)
{
    std::uint32_t start = clock_.TickCount();
    std::uint32_t now = start;
    // At least one pass, so even a wait of 0 ms dispatches what is pending.
    do {
        toolkit_.PumpMessages();
        // A pass idles at least 1 ms, and never past the wrap of the counter, so
        // that the wrap is seen where it happens.
        const std::uint64_t untilWrap = (std::uint64_t{1} << 32) - now;
        const std::uint64_t left = ms - (now - start);
        Idle(static_cast<std::uint32_t>(std::max<std::uint64_t>(1, std::min(left, untilWrap))));
        now = clock_.TickCount();
        if (now < start) {
            start = now;  // the counter wrapped: measure again, never shorter
        }
    } while (now - start < ms);
}

void TimedWaits::PumpUntil(std::uint32_t start, std::uint32_t ms)
{
    // Sleeping in the event loop dispatches as well; a step that did not sleep
    // there dispatches once on its own.
    bool dispatched = false;
    for (std::uint32_t elapsed = clock_.TickCount() - start; elapsed < ms; elapsed = clock_.TickCount() - start) {
        dispatched = Idle(ms - elapsed) || dispatched;
    }
    if (!dispatched) {
        toolkit_.PumpMessages();
    }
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
    // Each step ends at its own place in the whole wait, so the time taken
    // after one step (the window's advance) is not added to the next.
    const std::uint32_t start = clock_.TickCount();
    for (std::uint32_t i = 1; i <= steps; ++i) {
        PumpUntil(start, i * step);
        if (progress != nullptr) {
            progress->AdvanceByTime();
        }
    }
}

}  // namespace korvel
