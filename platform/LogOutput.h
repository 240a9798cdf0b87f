// Where the tool's log lines go: standard error, unless a front end takes them
// for a while (the command line shows them only when asked, above its progress
// line). Tests take them the same way.
#pragma once

#include <functional>
#include <string>

namespace korvel {

using LogSink = std::function<void(const std::string& line)>;

// One line, without its line break.
void WriteLogLine(const std::string& line);

// Sends the log lines to sink for its lifetime, then back to where they went.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink previous_;
};

}  // namespace korvel
