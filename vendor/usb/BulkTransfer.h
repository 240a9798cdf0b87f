// One asynchronous bulk transfer that a pipe's worker reuses. Its completion
// is a descriptor that becomes readable, so the worker can wait for it, for
// the tool hanging up and for shutdown in one poll(2).
#pragma once

#include "platform/UniqueFd.h"

#include <libusb.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvel::usb {

class BulkTransfer {
public:
    struct Result {
        libusb_transfer_status status = LIBUSB_TRANSFER_ERROR;
        std::size_t length = 0;  // bytes actually moved
    };

    BulkTransfer(libusb_device_handle* handle, std::uint8_t endpoint, std::size_t capacity);
    // Must not be in flight: cancel and collect first.
    ~BulkTransfer();
    BulkTransfer(const BulkTransfer&) = delete;
    BulkTransfer& operator=(const BulkTransfer&) = delete;

    bool valid() const { return transfer_ != nullptr && completion_.valid(); }
    std::uint8_t* data() { return buffer_.data(); }
    std::size_t capacity() const { return buffer_.size(); }

    // Starts moving length bytes of the buffer; 0 ms means no time limit.
    // The libusb error when it could not be started, else 0.
    int Submit(std::size_t length, unsigned int timeoutMs);
    bool inFlight() const { return inFlight_; }
    // Readable once the transfer has completed, failed or been cancelled.
    int completionFd() const { return completion_.get(); }
    void Cancel();
    // After completionFd became readable: the outcome, and the transfer is idle again.
    Result Collect();

private:
    static void LIBUSB_CALL Completed(libusb_transfer* transfer);

    libusb_transfer* transfer_ = nullptr;
    std::vector<std::uint8_t> buffer_;
    UniqueFd completion_;
    bool inFlight_ = false;
    // Written on libusb's event thread, read by the worker.
    std::atomic<int> status_{LIBUSB_TRANSFER_ERROR};
    std::atomic<int> length_{0};
};

}  // namespace korvel::usb
