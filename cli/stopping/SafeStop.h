// What a Ctrl-C means at each point of a run. Before the printer is switched
// into download mode it ends the program at once (the signal is not caught).
// In download mode the first one warns and the update goes on; a second within
// a few seconds stops the run the safe way: the next transfer fails, and the
// workflow takes its failure path, which switches the printer back. SIGTERM
// and SIGHUP (a closed SSH session) stop the safe way at once.
#pragma once

#include <cstdint>
#include <optional>

namespace korvel {
class Clock;
}

namespace korvel::cli {

class ConsoleView;
class StopSignals;

class SafeStop {
public:
    SafeStop(StopSignals& source, Clock& clock, ConsoleView& view) : source_(source), clock_(clock), view_(view) {}

    // The printer is about to be switched into download mode.
    void Arm();
    // Takes the signals that arrived.
    void Poll();
    // Asked before each transfer: true once, for the transfer that the stop fails.
    bool TakeStop();
    // A transfer was failed on the user's request.
    bool stopDelivered() const { return state_ == State::Stopped; }

    static constexpr std::uint32_t kSecondPressMs = 5000;

private:
    enum class State { Unarmed, Armed, Warned, Stopping, Stopped };

    void OnSignal(int signal);

    StopSignals& source_;
    Clock& clock_;
    ConsoleView& view_;
    State state_ = State::Unarmed;
    std::uint32_t warnedAt_ = 0;
};

}  // namespace korvel::cli
