/*
 * Turns a Problem and its detail into the text a user sees, and sends each distinct message to a
 * sink at most once. Explain maps each problem to a reason and a piece of advice. ProblemLine and
 * ProblemSentence frame that pair in two ways. ProblemReport builds a key for each message, and
 * Emit checks it against told_ under a mutex before passing the line to the sink. The default sink
 * is one write to standard error.
 */
#include "prnchan/usb/ProblemReport.h"

#include "prnchan/usb/MatchingDevices.h"

#include <cctype>
#include <cstdio>
#include <unistd.h>

namespace korvel::usb {
namespace {

constexpr const char* kSeeReadme = "see \"Real printers\" in the README of korvel-update";

void WriteToStandardError(const std::string& line)
{
    const std::string text = line + "\n";
    // One write, so that the line is not cut by the tool's own log lines.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

struct Explanation {
    std::string reason;
    std::string advice;
};

Explanation Explain(Problem problem, const std::string& detail)
{
    constexpr const char* kNotThisModel = "It is not a KORVEL QL-7 the tool can update";
    switch (problem) {
    case Problem::PermissionDenied:
        return {"permission denied",
                "Install the udev rule 70-korvel-ql7.rules (cmake --install does) and plug the printer in again"};
    case Problem::Busy:
        return {"in use by another program (its printer interface is claimed)",
                "Close that program, or stop the print queue, and try again"};
    case Problem::OpenFailed:
        return {detail, "Plug it in again and try again"};
    case Problem::NoPrinterInterface:
        return {"it has no interface with a bulk pipe in each direction", kNotThisModel};
    case Problem::OneWayOnly:
        return {
            "it offers only a one-way printer interface (no bulk pipe to read from), so its replies cannot be "
            "read",
            kNotThisModel};
    case Problem::PipeInUse:
        return {detail + " is in use: this program has it open already", "Close it first"};
    case Problem::PipeClosing:
        return {detail + " is still in use by the one closed before, which has not let go of the printer",
                "Try again; if it stays so, plug the printer in again"};
    }
    // Reached only for a value outside the enumerators: the detail alone, with empty advice.
    return {detail, {}};
}

}  // namespace

std::string ProblemLine(Problem problem, const DeviceLocation& device, const std::string& detail)
{
    const Explanation explanation = Explain(problem, detail);
    return "usb: the printer " + device.Describe() + " cannot be opened: " + explanation.reason + ". "
           + explanation.advice + "; " + kSeeReadme + ".";
}

std::string ProblemSentence(Problem problem, const std::string& detail)
{
    Explanation explanation = Explain(problem, detail);
    if (!explanation.reason.empty()) {
        // Capitalises only the first byte, so "permission denied" becomes "Permission denied.
        // Install ...". The cast to unsigned char keeps toupper away from negative char values,
        // for which it is undefined.
        explanation.reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(explanation.reason[0])));
    }
    return explanation.reason + ". " + explanation.advice + ".";
}

// An empty sink is replaced by the standard-error writer, so sink_ is never empty when Emit calls
// it.
ProblemReport::ProblemReport(Sink sink) : sink_(sink ? std::move(sink) : Sink(WriteToStandardError))
{}

void ProblemReport::Report(Problem problem, const DeviceLocation& device, const std::string& detail)
{
    // The key holds the device and the problem only. A second report of the same problem for the
    // same device is dropped even when its detail differs, such as another libusb error name.
    Emit(device.Describe() + "/" + std::to_string(static_cast<int>(problem)), ProblemLine(problem, device, detail));
}

void ProblemReport::ReportLibrary(const std::string& detail)
{
    // Library-wide messages are keyed by their whole text, so each distinct message is told once.
    Emit("library/" + detail, "usb: " + detail + ".");
}

void ProblemReport::Emit(const std::string& key, const std::string& line)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The key is recorded before the sink runs. The sink is called after the lock is released,
        // so a slow sink does not hold up other reporters.
        if (!told_.insert(key).second) {
            return;
        }
    }
    sink_(line);
}

}  // namespace korvel::usb
