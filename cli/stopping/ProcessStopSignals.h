// SIGINT, SIGTERM and SIGHUP read through a signalfd: once caught they are
// blocked and queue up for Next, so no handler ever runs. A signal that the
// program was started with ignored (nohup, a background job) stays ignored.
#pragma once

#include "cli/stopping/StopSignals.h"

#include <csignal>

namespace korvel::cli {

class ProcessStopSignals final : public StopSignals {
public:
    ProcessStopSignals() = default;
    ~ProcessStopSignals() override;
    ProcessStopSignals(const ProcessStopSignals&) = delete;
    ProcessStopSignals& operator=(const ProcessStopSignals&) = delete;

    void Catch() override;
    std::optional<int> Next() override;

private:
    int fd_ = -1;
    sigset_t caught_{};
    sigset_t previousMask_{};
};

}  // namespace korvel::cli
