/*
 * Decides what stop signals do through the states Unarmed, Armed, Warned, Stopping and Stopped.
 * Arm starts catching; Poll drains the queued signals into OnSignal; TakeStop, asked before each
 * transfer, polls and turns Stopping into Stopped once, so only that one transfer fails. A later
 * signal only reports that the stop is already under way.
 */
#include "cli/stopping/SafeStop.h"

#include "cli/stopping/StopSignals.h"
#include "cli/views/ConsoleView.h"
#include "platform/Clock.h"
#include "platform/LogOutput.h"

#include <csignal>

namespace korvel::cli {

void SafeStop::Arm()
{
    // A second Arm does nothing, so Catch runs once.
    if (state_ == State::Unarmed) {
        source_.Catch();
        state_ = State::Armed;
    }
}

void SafeStop::Poll()
{
    if (state_ == State::Unarmed) {
        return;
    }
    while (const auto signal = source_.Next()) {
        OnSignal(*signal);
    }
}

void SafeStop::OnSignal(int signal)
{
    if (state_ == State::Unarmed) {
        return;
    }
    if (state_ == State::Stopping || state_ == State::Stopped) {
        view_.Interrupt(InterruptAction::AlreadyStopping);
        return;
    }
    const std::uint32_t now = clock_.TickCount();
    // Warned at tick 1000, a SIGINT at 5500 is 4500 ms later and stops; at 7000 it is 6000 ms
    // later and only warns again, restarting the window. Unsigned subtraction keeps the gap right
    // across a wrap of the tick count.
    const bool secondPress = state_ == State::Warned && now - warnedAt_ <= kSecondPressMs;
    if (signal == SIGINT && !secondPress) {
        state_ = State::Warned;
        warnedAt_ = now;
        WriteLogLine("interrupt: warned, the update goes on");
        view_.Interrupt(InterruptAction::Warned);
        return;
    }
    // SIGTERM and SIGHUP come here directly, even from Armed.
    state_ = State::Stopping;
    WriteLogLine("interrupt: stopping, the next transfer fails");
    view_.Interrupt(InterruptAction::Stopping);
}

bool SafeStop::TakeStop()
{
    // Polled first, so a signal that arrived since the last transfer counts for this one.
    Poll();
    if (state_ != State::Stopping) {
        return false;
    }
    // Only this transfer: the ones that switch the printer back must go through.
    state_ = State::Stopped;
    return true;
}

}  // namespace korvel::cli
