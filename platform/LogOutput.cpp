/*
 * Routes each log line to the sink of the innermost live ScopedLogSink, or to standard error with
 * a newline when no sink is set.
 */
#include "platform/LogOutput.h"

#include <cstdio>
#include <utility>

namespace korvel {
namespace {

// Empty means standard error.
LogSink& CurrentSink()
{
    static LogSink sink;
    return sink;
}

}  // namespace

void WriteLogLine(const std::string& line)
{
    if (const LogSink& sink = CurrentSink()) {
        sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Each scope keeps the sink it replaced and puts it back when it ends, so nested scopes unwind
// back to standard error.
ScopedLogSink::ScopedLogSink(LogSink sink) : previous_(std::exchange(CurrentSink(), std::move(sink)))
{}

ScopedLogSink::~ScopedLogSink()
{
    CurrentSink() = std::move(previous_);
}

}  // namespace korvel
