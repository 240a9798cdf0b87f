/*
 * Turns problems with a printer or with libusb into one-line messages for the user and passes each
 * distinct message to a sink at most once for each ProblemReport. ProblemLine builds the text.
 * Report and ReportLibrary give each message a key, and Emit drops keys already told, checking
 * under a mutex but calling the sink outside it. Without a sink given, lines are written to
 * standard error.
 */
#include "vendor/usb/ProblemReport.h"

#include "vendor/usb/MatchingDevices.h"

#include <cstdio>
#include <unistd.h>

namespace korvel::usb {
namespace {

constexpr const char* kSeeReadme = "see \"Real printers\" in the README of korvel-update";

void WriteToStandardError(const std::string& line)
{
    // The newline is added first, so the whole line goes out in the single write below.
    const std::string text = line + "\n";
    // One write, so that the line is not cut by the tool's own log lines.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

std::string ProblemLine(Problem problem, const DeviceLocation& device, const std::string& detail)
{
    // Every message begins with the device's description.
    const std::string printer = "usb: the printer " + device.Describe();
    switch (problem) {
    case Problem::PermissionDenied:
        return printer + " cannot be opened: permission denied. Install the udev rule 70-korvel-ql7.rules "
               "(cmake --install does) and plug the printer in again; " + kSeeReadme + ".";
    case Problem::Busy:
        return printer + " is in use by another program (its printer interface is claimed). Close that "
               "program, or stop the print queue, and try again; " + kSeeReadme + ".";
    case Problem::OpenFailed:
        return printer + " cannot be opened: " + detail + ". Plug it in again and try again; " + kSeeReadme + ".";
    case Problem::NoPrinterInterface:
        return printer + " has no interface with a bulk pipe in each direction; it is not a KORVEL QL-7 the "
               "tool can update.";
    case Problem::LibraryUnavailable:
        // LibraryUnavailable takes the generic form: the description, a colon, then the detail.
        break;
    }
    return printer + ": " + detail;
}

// An empty sink is replaced by the standard error writer.
ProblemReport::ProblemReport(Sink sink) : sink_(sink ? std::move(sink) : Sink(WriteToStandardError))
{}

void ProblemReport::Report(Problem problem, const DeviceLocation& device, const std::string& detail)
{
    // The key is device plus problem number, not the detail: a second Busy for the same printer
    // with another detail is dropped, while Busy on another printer is told.
    Emit(device.Describe() + "/" + std::to_string(static_cast<int>(problem)), ProblemLine(problem, device, detail));
}

void ProblemReport::ReportLibrary(const std::string& detail)
{
    // All library problems share one key, so only the first is ever shown.
    Emit("library", "usb: USB printers cannot be reached: " + detail + ".");
}

void ProblemReport::Emit(const std::string& key, const std::string& line)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // insert returns false for a key already present, so the line is dropped.
        if (!told_.insert(key).second) {
            return;
        }
    }
    // Outside the lock, so a slow sink does not hold up other reporters; lines with different keys
    // can reach the sink from two threads at once.
    sink_(line);
}

}  // namespace korvel::usb
