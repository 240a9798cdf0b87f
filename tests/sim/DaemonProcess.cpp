/*
 * Runs the simulator daemon program as a child process for tests, each instance with its own
 * temporary folder that holds the socket and the record file. The constructor makes the folder and
 * exports the socket path into this process's environment, and Spawn passes that environment to
 * every child. Start appends the socket, record and ready-descriptor options, then blocks until
 * the child writes a line starting with "ready" on descriptor 3. Stop and the destructor end the
 * child with SIGTERM and fall back to SIGKILL after twenty seconds. RunToEnd runs the program with
 * exactly the given arguments and collects its standard error, while Control and RecordLines talk
 * to or read from a running daemon.
 */
#include "DaemonProcess.h"

#include "platform/UniqueFd.h"
#include "sim/wire/SimClient.h"
#include "sim/wire/SocketPath.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korvel::sim::testing {
namespace {

// A sanitizer build starts slowly on a busy machine; a live daemon is ready in
// milliseconds otherwise.
constexpr int kStartTimeoutMs = 20000;
constexpr auto kStopTimeout = std::chrono::seconds(20);

// Everything the child writes until it closes the pipe, or until the time is up.
std::string ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            return text;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// Reaps the child by polling waitpid every 10 ms; after twenty seconds it sends SIGKILL, reaps the
// child and reports -1. A child that ended on a signal also gives -1, and a normal exit gives its
// exit code.
int WaitExit(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

DaemonProcess::DaemonProcess()
{
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used only when it is set and not empty; with it unset the pattern is
    // "/tmp/korvel-sim-test.XXXXXX", whose six X's mkdtemp replaces in place.
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/korvel-sim-test.XXXXXX";
    // On failure folder_ stays empty, and Start then refuses to run.
    if (mkdtemp(pattern.data()) != nullptr) {
        folder_ = pattern;
    }
    socketPath_ = folder_ + "/printer.sock";
    recordPath_ = folder_ + "/record.jsonl";
    // The final argument 1 overwrites any earlier value, so the most recently built instance's
    // socket is the one the library in this process sees.
    setenv(kSocketEnvironmentVariable, socketPath_.c_str(), 1);
}

DaemonProcess::~DaemonProcess()
{
    Stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(folder_, ignored);
    }
}

pid_t DaemonProcess::Spawn(const std::vector<std::string>& args, int readyFd, int errorFd)
{
    // argv[0] is the daemon's path, and posix_spawn also uses it as the program to run, so callers
    // never include the program name in args.
    std::vector<std::string> argvText{KORVEL_SIM_DAEMON_PATH};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(argvText.size() + 1);
    for (auto& arg : argvText) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe ends are close-on-exec, but the copy that dup2 makes onto descriptor 3 or 2 is not,
    // so only that copy reaches the child. A negative descriptor leaves the child's inherited
    // descriptor in place.
    if (readyFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, readyFd, 3);
    }
    if (errorFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    }
    pid_t pid = -1;
    // posix_spawn returns an error number rather than -1, so any nonzero result is mapped to -1
    // here. environ carries the socket variable set in the constructor.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool DaemonProcess::Start(const std::vector<std::string>& options)
{
    int ends[2] = {-1, -1};
    // Refuses a second start while a child is still tracked, and starts nothing without a private
    // folder.
    if (folder_.empty() || pid_ > 0 || pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--socket", socketPath_, "--record", recordPath_, "--ready-fd", "3"});
    pid_ = Spawn(args, writeEnd.get(), -1);
    // Once the child holds its copy, the parent gives up its write end, so the read end sees end
    // of file if the child exits without writing.
    writeEnd.Reset();
    if (pid_ <= 0) {
        return false;
    }
    pollfd entry{readEnd.get(), POLLIN, 0};
    char line[8] = {};
    // Eight bytes are enough to recognise "ready". A timeout after 20 s, or end of file, stops the
    // child and fails.
    if (poll(&entry, 1, kStartTimeoutMs) != 1 || read(readEnd.get(), line, sizeof line) <= 0) {
        Stop();
        return false;
    }
    return std::string(line).rfind("ready", 0) == 0;
}

int DaemonProcess::Stop()
{
    if (pid_ <= 0) {
        return -1;
    }
    // pid_ is reset even when the child had to be killed, so a later Start can run again.
    kill(pid_, SIGTERM);
    const int status = WaitExit(pid_);
    pid_ = -1;
    return status;
}

std::pair<int, std::string> DaemonProcess::RunToEnd(const std::vector<std::string>& args)
{
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return {-1, "no pipe"};
    }
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    // No ready descriptor is passed and no socket or record options are added, so the daemon sees
    // exactly what the test gives.
    const pid_t pid = Spawn(args, -1, writeEnd.get());
    writeEnd.Reset();
    if (pid <= 0) {
        return {-1, "not started"};
    }
    // A daemon that starts after all would never close its standard error.
    std::string errors = ReadUntilClosed(readEnd.get(), std::chrono::steady_clock::now() + kStopTimeout);
    return {WaitExit(pid), errors};
}

// Sends a Control request made of these words to this daemon's socket and returns the reply part
// of the result.
std::optional<wire::Reply> DaemonProcess::Control(const std::vector<std::string>& words) const
{
    wire::Request request;
    request.type = wire::RequestType::Control;
    request.words = words;
    return SendRequest(socketPath_, request).reply;
}

std::vector<std::string> DaemonProcess::RecordLines() const
{
    std::vector<std::string> lines;
    // A missing record file gives an empty list, because getline fails at once on a stream that
    // did not open.
    std::ifstream file(recordPath_);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace korvel::sim::testing
