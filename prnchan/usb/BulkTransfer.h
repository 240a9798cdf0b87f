// One asynchronous bulk transfer that a pipe's worker reuses. Its completion
// is a descriptor that becomes readable, so the worker can wait for it, for
// the tool hanging up and for shutdown in one poll(2).
//
// libusb owns a submitted transfer until its callback has run, however long a
// cancel takes. So the transfer's memory and its completion descriptor are
// shared between the worker and the callback, and go with whichever of them
// lets go last. A worker that gives up on a cancel leaves its transfer with
// the device's StrandedTransfers, which ends it once the device is closed.
#pragma once

#include <libusb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace korvel::usb {

struct TransferState;

// The transfers of one open device that libusb still holds after their worker
// has given up on them. libusb forgets them when the device handle closes
// (their callback never runs then), so they are let go after that.
class StrandedTransfers {
public:
    StrandedTransfers() = default;
    ~StrandedTransfers();  // lets go of every one: call it only once the handle is closed
    StrandedTransfers(const StrandedTransfers&) = delete;
    StrandedTransfers& operator=(const StrandedTransfers&) = delete;

    void Keep(const std::shared_ptr<TransferState>& state);
    std::size_t size();

private:
    std::mutex lock_;
    std::vector<std::weak_ptr<TransferState>> states_;
};

class BulkTransfer {
public:
    struct Result {
        libusb_transfer_status status = LIBUSB_TRANSFER_ERROR;
        std::size_t length = 0;  // bytes actually moved
    };

    BulkTransfer(libusb_device_handle* handle, std::uint8_t endpoint, std::size_t capacity,
                 StrandedTransfers& stranded);
    // Still in flight: left to libusb and the device's stranded transfers.
    ~BulkTransfer();
    BulkTransfer(const BulkTransfer&) = delete;
    BulkTransfer& operator=(const BulkTransfer&) = delete;

    bool valid() const;
    std::uint8_t* data();
    std::size_t capacity() const;

    // Starts moving length bytes of the buffer (0 is a zero-length packet); 0 ms
    // means no time limit. The libusb error when it could not be started, else 0.
    int Submit(std::size_t length, unsigned int timeoutMs);
    bool inFlight() const { return inFlight_; }
    // Readable once the transfer has completed, failed or been cancelled.
    int completionFd() const;
    void Cancel();
    // After completionFd became readable: the outcome, and the transfer is idle again.
    Result Collect();

private:
    std::shared_ptr<TransferState> state_;
    StrandedTransfers& stranded_;
    bool inFlight_ = false;
};

// "stall", "timed out", ... for a log line.
const char* TransferStatusName(libusb_transfer_status status);

}  // namespace korvel::usb
