#include "cli/stopping/ProcessStopSignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace korvel::cli {

void ProcessStopSignals::Catch()
{
    if (fd_ >= 0) {
        return;
    }
    sigemptyset(&caught_);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaddset(&caught_, signal);
        }
    }
    // The program has one thread, so the process mask is the thread's.
    if (sigprocmask(SIG_BLOCK, &caught_, &previousMask_) != 0) {
        return;
    }
    fd_ = signalfd(-1, &caught_, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
    }
}

std::optional<int> ProcessStopSignals::Next()
{
    if (fd_ < 0) {
        return std::nullopt;
    }
    signalfd_siginfo info{};
    if (read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
        return std::nullopt;
    }
    return static_cast<int>(info.ssi_signo);
}

ProcessStopSignals::~ProcessStopSignals()
{
    if (fd_ < 0) {
        return;
    }
    // Taken before unblocking, so that a late Ctrl-C does not end the program
    // on its way out with the wrong status.
    while (Next()) {}
    close(fd_);
    sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace korvel::cli
