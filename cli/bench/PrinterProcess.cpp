/*
 * Starts one printer's run as a child process with its standard output and standard error on
 * pipes, reads those pipes line by line, and collects how the process ended. Start builds both
 * pipes and the spawn's file actions and attributes, then hands the read ends to a PrinterProcess,
 * whose two LineReaders each do one read per Read call. Reap, meant for once both readers have
 * closed, waits once and keeps the result in end_; after that, Signal sends nothing.
 */
#include "cli/bench/PrinterProcess.h"

#include "cli/views/SafeText.h"
#include "ui/TranslateNoop.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

namespace korvel::cli {
namespace {

constexpr std::size_t kReadChunk = 4096;

// A pipe whose ends the child does not keep beyond the ones it is given.
bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd)
{
    std::array<int, 2> ends{};
    // O_CLOEXEC keeps each pipe end out of any child except the two a child gets by dup2, which
    // clears the flag; a write end left open in another printer's child would keep this reader
    // from ever seeing its end.
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        return false;
    }
    readEnd.Reset(ends[0]);
    writeEnd.Reset(ends[1]);
    return true;
}

}  // namespace

void LineReader::Read(std::vector<std::string>& lines)
{
    std::array<char, kReadChunk> chunk{};
    // One read of at most 4096 bytes per call; an interrupted read, or a non-blocking one with
    // nothing there, leaves the state for the next call.
    const ssize_t got = read(fd_.get(), chunk.data(), chunk.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    // End of input or a failed read: a pending part line goes out as the last line, and the
    // descriptor is closed so open() turns false.
    if (got <= 0) {
        if (!partial_.empty()) {
            lines.push_back(std::move(partial_));
            partial_.clear();
        }
        fd_.Reset();
        return;
    }
    // Example: reading "ab\ncd" gives the line "ab" and keeps "cd" until a later newline or the
    // end; bytes past kMaxLineLength are dropped, but the line still ends at its newline.
    for (const char byte : std::string_view(chunk.data(), static_cast<std::size_t>(got))) {
        if (byte == '\n') {
            lines.push_back(std::move(partial_));
            partial_.clear();
        } else if (partial_.size() < kMaxLineLength) {
            partial_.push_back(byte);
        }
    }
}

std::string ThisProgram()
{
    std::array<char, 4096> path{};
    // One byte is kept back because readlink does not end the path with a terminator; on failure
    // the link's own path is returned instead.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string("/proc/self/exe");
}

std::optional<PrinterProcess> PrinterProcess::Start(const std::vector<std::string>& argv, std::string& error)
{
    UniqueFd outRead;
    UniqueFd outWrite;
    UniqueFd errRead;
    UniqueFd errWrite;
    if (!MakePipe(outRead, outWrite) || !MakePipe(errRead, errWrite)) {
        error = ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "no pipe: %1"), std::strerror(errno));
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A run that reads standard input gets end of input at once rather than the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errWrite.get(), STDERR_FILENO);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: the terminal's Ctrl-C goes to the bench alone.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The bench reads its stop signals blocked; the child catches its own.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must name the file; a nonzero result is itself
    // the error number, which is why strerror takes it rather than errno.
    const int result = posix_spawn(&pid, arguments[0], &actions, &attributes, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        error =
            ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "cannot start %1: %2"), {argv[0], std::strerror(result)});
        return std::nullopt;
    }
    return PrinterProcess(pid, std::move(outRead), std::move(errRead));
}

void PrinterProcess::Signal(int signal) const
{
    if (!end_) {
        kill(pid_, signal);
    }
}

void PrinterProcess::Reap()
{
    if (end_) {
        return;
    }
    int status = 0;
    // Only EINTR is retried; any other failure records status 1, so the process counts as ended
    // and is never waited for again.
    while (waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) {
            end_ = ProcessEnd{.status = 1, .signal = 0};
            return;
        }
    }
    // A death by signal reads as 128 plus the signal, as shells report it: SIGTERM (15) gives
    // status 143.
    end_ = WIFSIGNALED(status) ? ProcessEnd{.status = 128 + WTERMSIG(status), .signal = WTERMSIG(status)}
                               : ProcessEnd{.status = WEXITSTATUS(status), .signal = 0};
}

}  // namespace korvel::cli
