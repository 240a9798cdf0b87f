// The channel's pipes and transfers over the bound vendor library. Every failure
// is the result plus a code in lastError; nothing here retries or reports.
#include "link/UsbChannel.h"

#include "link/PrinterProtocol.h"
#include "link/VendorUsbLibrary.h"
#include "platform/Clock.h"
#include "platform/PipeIo.h"

#include <cstdlib>

namespace korvel {
namespace {

constexpr int kInvalidHandle = -1;

// A library that claims a device at every index would otherwise keep the count
// going for ever; no host has this many printers attached.
constexpr int kMaxCountedPrinters = 256;

// Handles are file descriptors, so any negative value is as closed as -1.
int Normalised(int handle)
{
    return handle >= 0 ? handle : kInvalidHandle;
}

std::uint16_t ParseHexId(const std::string& text)
{
    // strtol's own rules: leading white space, sign, optional 0x, stop at the
    // first non-digit. The package holds four digits; the cast keeps the low 16 bits.
    return static_cast<std::uint16_t>(std::strtol(text.c_str(), nullptr, 16));
}

}  // namespace

UsbChannel::UsbChannel(const VendorUsbLibrary& library, PipeIo& pipes, Clock& clock)
    : library_(library), pipes_(pipes), clock_(clock)
{}

UsbChannel::~UsbChannel()
{
    Close();
}

void UsbChannel::SetIds(const std::string& vendorIdText, const std::string& productIdText)
{
    vendorId_ = ParseHexId(vendorIdText);
    productId_ = ParseHexId(productIdText);
}

bool UsbChannel::SelectDevices()
{
    if (library_.SetVenderID == nullptr || library_.SetVenderID(vendorId_) == 0) {
        return false;
    }
    if (library_.SetProductID != nullptr) {
        const unsigned short productIds[1] = {productId_};
        library_.SetProductID(productIds, 1);
    }
    return true;
}

int UsbChannel::OpenControl(int deviceIndex) const
{
    return library_.UsbOpenCont != nullptr ? Normalised(library_.UsbOpenCont(deviceIndex, 0)) : kInvalidHandle;
}

int UsbChannel::OpenBulk(const char* pipeName, int deviceIndex) const
{
    return library_.UsbOpenBulk != nullptr ? Normalised(library_.UsbOpenBulk(pipeName, deviceIndex)) : kInvalidHandle;
}

void UsbChannel::CloseHandle(int& handle)
{
    if (handle != kInvalidHandle) {
        pipes_.Close(handle);
        handle = kInvalidHandle;
    }
}

int UsbChannel::CountPrinters()
{
    if (!SelectDevices()) {
        return 0;
    }
    int count = 0;
    while (count < kMaxCountedPrinters) {
        // All three are tried, in this order, even after one has failed.
        int control = OpenControl(count);
        int writePipe = OpenBulk(protocol::kWritePipeName, count);
        int readPipe = OpenBulk(protocol::kReadPipeName, count);
        const bool complete = control != kInvalidHandle && writePipe != kInvalidHandle && readPipe != kInvalidHandle;
        CloseHandle(control);
        CloseHandle(writePipe);
        CloseHandle(readPipe);
        if (!complete) {
            break;
        }
        ++count;
    }
    return count;
}

bool UsbChannel::Open()
{
    if (writeHandle_ != kInvalidHandle || readHandle_ != kInvalidHandle) {
        SetError(ChannelError::NotReady);
        return false;
    }
    if (!SelectDevices()) {
        SetError(ChannelError::NotReady);
        return false;
    }
    // Only the first printer is ever opened; the read pipe is tried even when
    // the write pipe failed.
    writeHandle_ = OpenBulk(protocol::kWritePipeName, 0);
    readHandle_ = OpenBulk(protocol::kReadPipeName, 0);
    if (writeHandle_ == kInvalidHandle || readHandle_ == kInvalidHandle) {
        Close();
        SetError(ChannelError::OpenFailed);
        return false;
    }
    SetError(ChannelError::None);
    return true;
}

void UsbChannel::Close()
{
    CloseHandle(writeHandle_);
    CloseHandle(readHandle_);
}

bool UsbChannel::IsOpen(int pipe) const
{
    switch (pipe) {
    case 0:
        return writeHandle_ != kInvalidHandle;
    case 1:
        return readHandle_ != kInvalidHandle;
    default:
        return false;
    }
}

std::uint32_t UsbChannel::Write(const void* bytes, std::uint32_t n, std::uint32_t timeoutMs)
{
    if (writeHandle_ == kInvalidHandle) {
        SetError(ChannelError::NotReady);
        return 0;
    }
    return TransferResult(pipes_.Write(writeHandle_, bytes, n, timeoutMs, whileWaiting_), n);
}

std::uint32_t UsbChannel::Read(void* buffer, std::uint32_t n, std::uint32_t timeoutMs)
{
    if (readHandle_ == kInvalidHandle) {
        SetError(ChannelError::NotReady);
        return 0;
    }
    return TransferResult(pipes_.Read(readHandle_, buffer, n, timeoutMs, whileWaiting_), n);
}

std::uint32_t UsbChannel::TransferResult(long moved, std::uint32_t n)
{
    // A count beyond what was asked cannot be true of one transfer; it is
    // treated as the failure it must hide rather than passed on.
    if (moved < 0 || static_cast<unsigned long>(moved) > n) {
        SetError(ChannelError::TransferFailed);
        return 0;
    }
    const auto count = static_cast<std::uint32_t>(moved);
    if (count != n) {
        SetError(ChannelError::TransferFailed);
    }
    return count;
}

}  // namespace korvel
