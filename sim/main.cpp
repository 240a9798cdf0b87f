// korvel-printer-sim: serves simulated printers until SIGTERM or SIGINT, or,
// as "korvel-printer-sim ctl ...", changes a running one; "korvel-printer-sim
// compare A B" lines up two recorded sessions.
#include "platform/Clock.h"
#include "sim/daemon/ControlClient.h"
#include "sim/daemon/DaemonOptions.h"
#include "sim/daemon/SimDaemon.h"
#include "sim/daemon/StopSignals.h"
#include "sim/replay/CompareCommand.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void SignalReady(int fd, const std::string& socketPath)
{
    // A negative fd means no ready pipe was requested. Otherwise "ready\n" is written without its
    // NUL and the fd is closed, so the reader sees the line and then end of file.
    if (fd >= 0) {
        const char line[] = "ready\n";
        [[maybe_unused]] const ssize_t written = write(fd, line, sizeof line - 1);
        close(fd);
    }
    std::cout << "korvel-printer-sim: listening on " << socketPath << std::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace korvel::sim;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The ctl and compare subcommands are dispatched before option parsing, and each gets only the
    // arguments after its name.
    if (!args.empty() && args[0] == "ctl") {
        return RunControlClient({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    if (!args.empty() && args[0] == "compare") {
        return RunCompare({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    const ParsedOptions parsed = ParseDaemonOptions(args);
    if (!parsed.options) {
        std::cerr << "korvel-printer-sim: " << parsed.error << "\nTry korvel-printer-sim --help.\n";
        // Exit status is 2 for bad options or a replay that fails to load. It is 1 when the daemon
        // cannot start or the session did not match. Otherwise it is 0.
        return 2;
    }
    if (parsed.options->help) {
        std::cout << DaemonUsage();
        return 0;
    }
    korvel::SystemClock clock;
    // The stop signals are set up before the daemon starts, and their fd is what ends Serve.
    StopSignals signals;
    SimDaemon daemon(*parsed.options, clock);
    std::string error;
    if (!daemon.LoadReplay(error)) {
        std::cerr << "korvel-printer-sim: " << error << "\n";
        return 2;
    }
    if (!daemon.Start(error)) {
        std::cerr << "korvel-printer-sim: " << error << "\n";
        return 1;
    }
    SignalReady(parsed.options->readyFd, daemon.socketPath());
    daemon.Serve(signals.fd());
    const auto matched = daemon.FinishReplay();
    std::cerr << "korvel-printer-sim: stopping; protocol errors: " << daemon.bus().record().ErrorSummary() << "\n";
    // Only a FinishReplay that gives a verdict changes the exit status.
    if (matched) {
        std::cerr << "korvel-printer-sim: replay: "
                  << (*matched ? "the session matched the recording" : "the session did not match the recording")
                  << "\n";
        return *matched ? 0 : 1;
    }
    return 0;
}
