// Waits that keep the windows alive: they dispatch pending events while time
// passes and may advance a progress window after each step. In between they
// sleep in the toolkit's event loop, so a wait costs next to no processor time.
#pragma once

#include <cstdint>

namespace korvel {

class Clock;
class ProgressDialog;
class Toolkit;

class TimedWaits {
public:
    TimedWaits(Toolkit& toolkit, Clock& clock) : toolkit_(toolkit), clock_(clock) {}

    // At least ms milliseconds, dispatching events; a wrap of the tick counter
    // restarts the measurement.
    void WaitPumping(std::uint32_t ms);
    // With a window: totalMs / step whole steps, each followed by AdvanceByTime;
    // without one: a single WaitPumping(totalMs). A step of 0 means 100.
    void WaitWithProgress(std::uint32_t totalMs, ProgressDialog* progress, std::uint32_t stepMs);
    // Whole steps in every case, advancing the window when there is one. Step i
    // ends i steps after the start, so the whole wait keeps to its length.
    void WaitInSteps(std::uint32_t totalMs, ProgressDialog* progress, std::uint32_t stepMs);

private:
    // Sleeps in the toolkit's event loop (true), or on the clock when it has
    // none (false).
    bool Idle(std::uint32_t ms);
    // Idles until ms have passed since start, dispatching at least once.
    void PumpUntil(std::uint32_t start, std::uint32_t ms);

    Toolkit& toolkit_;
    Clock& clock_;
};

}  // namespace korvel
