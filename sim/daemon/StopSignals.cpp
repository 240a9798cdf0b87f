#include "sim/daemon/StopSignals.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvel::sim {
namespace {

// A signal handler can reach nothing but a global; it only ever holds the write
// end of the current instance's pipe.
volatile sig_atomic_t stopWriteFd = -1;

void OnStopSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    if (stopWriteFd >= 0) {
        [[maybe_unused]] const ssize_t written = write(stopWriteFd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals()
{
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        readEnd_.Reset(ends[0]);
        writeEnd_.Reset(ends[1]);
    }
    stopWriteFd = writeEnd_.get();

    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &stop, &previousTerm_);
    sigaction(SIGINT, &stop, &previousInt_);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe_);
}

StopSignals::~StopSignals()
{
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGPIPE, &previousPipe_, nullptr);
    stopWriteFd = -1;
}

}  // namespace korvel::sim
