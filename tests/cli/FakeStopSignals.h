// Signals for tests: raised by the test, caught only once the program asks.
#pragma once

#include "cli/stopping/StopSignals.h"

#include <deque>

namespace korvel::cli::testing {

class FakeStopSignals final : public StopSignals {
public:
    void Catch() override { caught = true; }
    std::optional<int> Next() override
    {
        if (pending.empty()) {
            return std::nullopt;
        }
        const int signal = pending.front();
        pending.pop_front();
        return signal;
    }

    // A signal before Catch would have ended the program at once.
    void Raise(int signal)
    {
        if (caught) {
            pending.push_back(signal);
        } else {
            ++wouldHaveEnded;
        }
    }

    bool caught = false;
    int wouldHaveEnded = 0;
    std::deque<int> pending;
};

}  // namespace korvel::cli::testing
