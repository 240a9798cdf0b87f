// The simulator daemon as a child process on a private socket, for tests that
// go through real sockets and the simulator's libPrnChan.so. It points
// KORVEL_SIM_SOCKET at that socket for the library in this process.
#pragma once

#include "sim/wire/SimWire.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korvel::sim::testing {

class DaemonProcess {
public:
    DaemonProcess();
    ~DaemonProcess();  // stops the daemon, removes the private folder
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    // Starts the daemon with these options (socket, record file and ready
    // descriptor are added) and waits until it listens. False if it did not.
    bool Start(const std::vector<std::string>& options = {});
    // SIGTERM, then the exit status (-1 when it had to be killed).
    int Stop();

    // Runs the daemon program with exactly these arguments and waits for it:
    // its exit status and what it wrote to standard error.
    std::pair<int, std::string> RunToEnd(const std::vector<std::string>& args);

    std::optional<wire::Reply> Control(const std::vector<std::string>& words) const;
    // The record file's lines so far.
    std::vector<std::string> RecordLines() const;

    const std::string& socketPath() const { return socketPath_; }
    const std::string& folder() const { return folder_; }

private:
    pid_t Spawn(const std::vector<std::string>& args, int readyFd, int errorFd);

    std::string folder_;
    std::string socketPath_;
    std::string recordPath_;
    pid_t pid_ = -1;
};

}  // namespace korvel::sim::testing
