#include "vendor/usb/BulkTransfer.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace korvel::usb {

BulkTransfer::BulkTransfer(libusb_device_handle* handle, std::uint8_t endpoint, std::size_t capacity)
    : transfer_(libusb_alloc_transfer(0)), buffer_(capacity), completion_(eventfd(0, EFD_CLOEXEC))
{
    if (transfer_ != nullptr) {
        libusb_fill_bulk_transfer(transfer_, handle, endpoint, buffer_.data(), 0, &BulkTransfer::Completed, this, 0);
    }
}

BulkTransfer::~BulkTransfer()
{
    if (transfer_ != nullptr && !inFlight_) {
        libusb_free_transfer(transfer_);
    }
    // A transfer still in flight belongs to libusb until it completes; leaking
    // it is safer than freeing memory the event thread may still write.
}

int BulkTransfer::Submit(std::size_t length, unsigned int timeoutMs)
{
    if (!valid() || inFlight_ || length > buffer_.size()) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    transfer_->length = static_cast<int>(length);
    transfer_->timeout = timeoutMs;
    const int result = libusb_submit_transfer(transfer_);
    inFlight_ = result == 0;
    return result;
}

void BulkTransfer::Cancel()
{
    if (inFlight_) {
        // NOT_FOUND means it completed meanwhile; the completion is on its way.
        libusb_cancel_transfer(transfer_);
    }
}

BulkTransfer::Result BulkTransfer::Collect()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(completion_.get(), &count, sizeof count);
    inFlight_ = false;
    return {static_cast<libusb_transfer_status>(status_.load()), static_cast<std::size_t>(length_.load())};
}

void LIBUSB_CALL BulkTransfer::Completed(libusb_transfer* transfer)
{
    auto* self = static_cast<BulkTransfer*>(transfer->user_data);
    self->status_.store(transfer->status);
    self->length_.store(transfer->actual_length);
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = ::write(self->completion_.get(), &one, sizeof one);
}

}  // namespace korvel::usb
