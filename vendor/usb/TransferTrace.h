// The optional support trace: when KORVEL_USB_TRACE names a file, every
// transfer and every step with the device is appended to it as one JSON line,
// with the same fields as the simulated printer's record, so that the two can
// be read side by side.
#pragma once

#include "platform/UniqueFd.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace korvel::usb {

class TransferTrace {
public:
    // Bytes of one transfer written out; the size field always gives the whole length.
    static constexpr std::size_t kShownBytes = 64;

    TransferTrace() = default;  // off
    // Appends to the file; off when it cannot be opened.
    explicit TransferTrace(const std::string& path);

    bool enabled() const { return file_.valid(); }

    void Transfer(int printer, const char* pipe, const std::uint8_t* bytes, std::size_t size);
    void Event(int printer, const std::string& summary);

private:
    void Append(const std::string& line);
    std::uint64_t ElapsedMs() const;

    UniqueFd file_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace korvel::usb
