// The optional support trace: when KORVEL_USB_TRACE names a file, every
// transfer and every step with the device is appended to it as one JSON line,
// with the same fields as the simulated printer's record, so that the two can
// be read side by side and a session can be played back from either.
#pragma once

#include "platform/UniqueFd.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace korvel::usb {

class TransferTrace {
public:
    TransferTrace() = default;  // off

    // Appends to the file at path, created for its owner only. The trace stays
    // off, with the reason in why, unless it is a regular file of this user:
    // the variable must not make the library follow a link, write into
    // somebody else's file, or block on a FIFO.
    static TransferTrace Open(const std::string& path, std::string& why);

    bool enabled() const { return file_.valid(); }

    void Transfer(int printer, const char* pipe, const std::uint8_t* bytes, std::size_t size);
    void Event(int printer, const std::string& summary);

private:
    explicit TransferTrace(UniqueFd file) : file_(std::move(file)) {}

    void Append(const std::string& line);
    std::uint64_t ElapsedMs() const;

    UniqueFd file_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace korvel::usb
