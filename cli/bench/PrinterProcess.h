// One printer's run of the command line as a process of its own, in a process
// group of its own: a crash or a hang touches no other printer, and the
// terminal's Ctrl-C reaches it only as the bench passes it on, once per press.
#pragma once

#include "platform/UniqueFd.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korvel::cli {

// Splits what a descriptor delivers into lines.
class LineReader {
public:
    explicit LineReader(UniqueFd fd) : fd_(std::move(fd)) {}

    int fd() const { return fd_.get(); }
    bool open() const { return fd_.get() >= 0; }
    // Reads what is there and appends the complete lines, without their line
    // breaks; at the end, a last line without one too. Closes at the end.
    void Read(std::vector<std::string>& lines);

    // A line longer than this is cut there, so that a runaway child cannot
    // take the bench's memory.
    static constexpr std::size_t kMaxLineLength = 1 << 20;

private:
    UniqueFd fd_;
    std::string partial_;
};

struct ProcessEnd {
    int status = 0;  // the exit status, when it exited
    int signal = 0;  // the signal that ended it, or 0
};

// This program's own file, to start runs of it.
std::string ThisProgram();

class PrinterProcess {
public:
    // argv[0] is the program file. Standard input is /dev/null.
    static std::optional<PrinterProcess> Start(const std::vector<std::string>& argv, std::string& error);

    LineReader& out() { return out_; }
    LineReader& err() { return err_; }
    bool Running() const { return !end_; }
    const std::optional<ProcessEnd>& end() const { return end_; }

    void Signal(int signal) const;
    // Once both of its outputs have ended: waits for it to exit.
    void Reap();

private:
    PrinterProcess(pid_t pid, UniqueFd out, UniqueFd err) : pid_(pid), out_(std::move(out)), err_(std::move(err)) {}

    pid_t pid_;
    LineReader out_;
    LineReader err_;
    std::optional<ProcessEnd> end_;
};

}  // namespace korvel::cli
