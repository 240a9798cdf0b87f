// SIGINT, SIGTERM and SIGHUP read through a signalfd: once caught they are
// blocked and queue up for Next, so no handler ever runs. A signal that the
// program was started with ignored (nohup, a background job) stays ignored.
#pragma once

#include "cli/InterruptSource.h"

#include <csignal>

namespace korvel::cli {

class SignalInterrupts final : public InterruptSource {
public:
    SignalInterrupts() = default;
    ~SignalInterrupts() override;
    SignalInterrupts(const SignalInterrupts&) = delete;
    SignalInterrupts& operator=(const SignalInterrupts&) = delete;

    void Catch() override;
    std::optional<int> Next() override;

private:
    int fd_ = -1;
    sigset_t caught_{};
    sigset_t previousMask_{};
};

}  // namespace korvel::cli
