// The one line on standard error that tells a user why a printer that is there
// could not be used, and what to do about it. Each device and reason is told
// once, however often the tool retries.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace korvel::usb {

struct DeviceLocation;

enum class Problem {
    PermissionDenied,
    Busy,
    OpenFailed,
    NoPrinterInterface,
    OneWayOnly,
    PipeInUse,    // detail: the pipe's name
    PipeClosing,  // detail: the pipe's name
};

class ProblemReport {
public:
    using Sink = std::function<void(const std::string& line)>;

    // The default sink writes the line to standard error.
    explicit ProblemReport(Sink sink = {});

    void Report(Problem problem, const DeviceLocation& device, const std::string& detail = {});
    // Something about the library as a whole, not one printer.
    void ReportLibrary(const std::string& detail);

private:
    void Emit(const std::string& key, const std::string& line);

    Sink sink_;
    std::mutex lock_;
    std::set<std::string> told_;
};

// The line, without the line break: "usb: the printer ... cannot be opened: why. What to do; see ...".
std::string ProblemLine(Problem problem, const DeviceLocation& device, const std::string& detail);
// Why and what to do, as sentences of their own: "Permission denied. Install ...".
std::string ProblemSentence(Problem problem, const std::string& detail);

}  // namespace korvel::usb
