// The connection to one printer: its two bulk pipes, the exact-length transfers
// on them and the printer's commands. It never shows a message and never retries;
// the reason of a failure is left in lastError().
#pragma once

#include "link/PrinterReplies.h"
#include "platform/PipeIo.h"

#include <cstdint>
#include <string>
#include <utility>

namespace korvel {

class Clock;
class VendorUsbLibrary;

enum class ChannelError : std::int32_t {
    None = 0,
    NotReady = 1,
    OpenFailed = 100,
    TransferFailed = 101,
};

// A command or reply that does not complete within this time is a failed
// transfer. The printer answers within milliseconds; the margin covers a busy
// host.
inline constexpr std::uint32_t kCommandTimeoutMs = 3000;

class UsbChannel {
public:
    UsbChannel(const VendorUsbLibrary& library, PipeIo& pipes, Clock& clock);
    virtual ~UsbChannel();  // closes the pipes
    UsbChannel(const UsbChannel&) = delete;
    UsbChannel& operator=(const UsbChannel&) = delete;

    // Parses both texts as hexadecimal (strtol base 16 rules) and keeps the low
    // 16 bits.
    void SetIds(const std::string& vendorIdText, const std::string& productIdText);

    // Consecutive devices, from index 0, whose control pipe and both bulk pipes
    // open. A library that claims a device at every index is cut off at 256.
    int CountPrinters();
    bool Open();
    void Close();
    // pipe 0 = write pipe, 1 = read pipe.
    bool IsOpen(int pipe) const;

    // Called after each slice of a transfer that has to wait for the printer,
    // so that the caller's windows keep answering (a command's pauses are plain
    // sleeps and call nothing).
    void SetWhileWaiting(WhileWaiting whileWaiting) { whileWaiting_ = std::move(whileWaiting); }

    // One transfer each; the result equals n on success.
    std::uint32_t Write(const void* bytes, std::uint32_t n, std::uint32_t timeoutMs = kCommandTimeoutMs);
    std::uint32_t Read(void* buffer, std::uint32_t n, std::uint32_t timeoutMs = kCommandTimeoutMs);

    std::int32_t lastError() const { return lastError_; }
    std::uint16_t vendorId() const { return vendorId_; }
    std::uint16_t productId() const { return productId_; }

    // Printer commands: true when the whole command was written (and, for
    // ReadVersions, a well-formed reply was read).
    bool EnterDownloadMode();
    bool LeaveDownloadMode();
    bool PrepareData(int kind);  // DataKind code; pauses 100 ms after sending
    bool StartData(int kind);    // DataKind code; pauses 100 ms after sending
    bool RequestVersions();
    bool ReadVersions(PrinterVersions& versions);

    Clock& clock() const { return clock_; }

private:
    // SetVenderID and SetProductID before a count or an open; false when the
    // vendor id is refused.
    bool SelectDevices();
    int OpenControl(int deviceIndex) const;
    int OpenBulk(const char* pipeName, int deviceIndex) const;
    void CloseHandle(int& handle);
    std::uint32_t TransferResult(long moved, std::uint32_t n);
    bool SendCommand(const void* bytes, std::uint32_t n);
    bool SendDataCommand(std::uint8_t code, int kind, std::size_t size);
    void SetError(ChannelError error) { lastError_ = static_cast<std::int32_t>(error); }

    const VendorUsbLibrary& library_;
    PipeIo& pipes_;
    Clock& clock_;
    std::int32_t lastError_ = 0;
    int writeHandle_ = -1;
    int readHandle_ = -1;
    std::uint16_t vendorId_ = 0;
    std::uint16_t productId_ = 0;
    WhileWaiting whileWaiting_;
};

}  // namespace korvel
