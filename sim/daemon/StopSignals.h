// SIGTERM and SIGINT turned into a readable descriptor, so that the daemon's poll
// loop ends cleanly (and removes its socket) instead of dying in a handler.
// SIGPIPE is ignored: a client that goes away must not end the daemon. One
// instance at a time; the previous dispositions come back when it goes.
#pragma once

#include "platform/UniqueFd.h"

#include <csignal>

namespace korvel::sim {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Readable once a stop signal has arrived.
    int fd() const { return readEnd_.get(); }

private:
    UniqueFd readEnd_;
    UniqueFd writeEnd_;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
    struct sigaction previousPipe_ {};
};

}  // namespace korvel::sim
