/*
 * Writes the support trace. Open vets the target file and keeps its descriptor. Transfer and Event
 * each build one JSON object, stamped with the milliseconds since the trace was opened, and Append
 * writes it as a single line. A default-constructed trace holds no descriptor, so both writers
 * return at once.
 */
#include "prnchan/usb/TransferTrace.h"

#include "link/PrinterProtocol.h"
#include "link/TraceBytes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvel::usb {
namespace {}  // namespace

TransferTrace TransferTrace::Open(const std::string& path, std::string& why)
{
    // O_NONBLOCK: a FIFO without a reader fails at once instead of holding the open.
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file.valid()) {
        // With O_NOFOLLOW, a symbolic link as the last path component makes open fail with ELOOP,
        // which is reported here in words.
        why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return {};
    }
    struct stat status {};
    if (fstat(file.get(), &status) != 0) {
        why = std::strerror(errno);
        return {};
    }
    // These checks run on the opened descriptor rather than the path, so the file examined is the
    // one that will be written.
    if (!S_ISREG(status.st_mode)) {
        why = "it is not a regular file";
        return {};
    }
    // Compared with the effective user id, the one whose rights the process writes with.
    if (status.st_uid != geteuid()) {
        why = "it belongs to another user";
        return {};
    }
    return TransferTrace(std::move(file));
}

void TransferTrace::Transfer(int printer, const char* pipe, const std::uint8_t* bytes, std::size_t size)
{
    if (!enabled()) {
        return;
    }
    const bool reply = std::strcmp(pipe, protocol::kReadPipeName) == 0;
    // Replies are shown in full; data sent to the printer is passed with kTraceShownBytes as the
    // count to show.
    const std::size_t shown = reply ? size : kTraceShownBytes;
    nlohmann::json line = {
        {"time_ms", ElapsedMs()},
        {"printer", printer},
        {"type", "transfer"},
        {"pipe", pipe},
        {"size", size},
        {"summary", reply ? "printer to host" : "host to printer"},
        {"bytes", TraceBytesText(bytes, size, shown)},
    };
    Append(line.dump());
}

void TransferTrace::Event(int printer, const std::string& summary)
{
    if (!enabled()) {
        return;
    }
    // The replace handler turns invalid UTF-8 into U+FFFD instead of letting dump throw.
    nlohmann::json line = {{"time_ms", ElapsedMs()}, {"printer", printer}, {"type", "event"}, {"summary", summary}};
    // The device's words (libusb error names) are ASCII, but a trace must parse whatever they hold.
    Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void TransferTrace::Append(const std::string& line)
{
    const std::string text = line + "\n";
    // O_APPEND and one write per line: lines from several pipes never interleave.
    [[maybe_unused]] const ssize_t written = ::write(file_.get(), text.data(), text.size());
}

// Counts from start_, which was set when Open constructed the trace holding the descriptor.
std::uint64_t TransferTrace::ElapsedMs() const
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
}

}  // namespace korvel::usb
