/*
 * Opens a printer's libusb handle and counts the pipes that use it, claiming the printer interface
 * when the first bulk pipe opens and releasing it when the last one closes. Open builds a session
 * only after libusb_open succeeds. AddPipe and RemovePipe must be paired for each pipe with the
 * same bulk flag. The destructor releases a claim still held, attaches the kernel driver again if
 * it was detached, then closes the handle and drops the device reference taken by the constructor.
 */
#include "vendor/usb/DeviceSession.h"

#include "vendor/usb/TransferTrace.h"

#include <chrono>
#include <string>
#include <thread>

namespace korvel::usb {
namespace {

// Another program may be letting go of the interface just now (a print queue
// finishing a job, the kernel driver still unbinding).
constexpr int kClaimAttempts = 5;
// Five attempts with this pause between them sleep at most 200 ms in all before a busy interface
// is reported.
constexpr std::chrono::milliseconds kClaimRetryPause{50};

std::string ResultName(int result)
{
    // Zero is success; any other value is taken as a libusb error code.
    return result == 0 ? "done" : libusb_error_name(result);
}

}  // namespace

int DeviceSession::Open(libusb_device* device, const DeviceLocation& location, const PrinterInterface& interface,
                        int printer, TransferTrace& trace, std::unique_ptr<DeviceSession>& session)
{
    libusb_device_handle* handle = nullptr;
    const int result = libusb_open(device, &handle);
    if (result != 0) {
        trace.Event(printer, "cannot open " + location.Describe() + ": " + ResultName(result));
        return result;
    }
    // Assigned only on success; on failure the caller's pointer is left as it was.
    session = std::make_unique<DeviceSession>(device, handle, location, interface, printer, trace);
    trace.Event(printer, "opened " + location.Describe());
    return 0;
}

// Takes its own reference to the device, released in the destructor, so the device stays valid
// after the caller's device list is freed.
DeviceSession::DeviceSession(libusb_device* device, libusb_device_handle* handle, const DeviceLocation& location,
                             const PrinterInterface& interface, int printer, TransferTrace& trace)
    : device_(libusb_ref_device(device)),
      handle_(handle),
      location_(location),
      interface_(interface),
      printer_(printer),
      trace_(trace)
{}

DeviceSession::~DeviceSession()
{
    // A claim is held exactly while bulkPipes_ is above zero, so a session destroyed with bulk
    // pipes still counted lets go of it here.
    if (bulkPipes_ > 0) {
        libusb_release_interface(handle_, interface_.number);
    }
    if (driverDetached_) {
        // Fails harmlessly when the printer has gone, or restarted as a new device.
        const int result = libusb_attach_kernel_driver(handle_, interface_.number);
        trace_.Event(printer_, std::string("attached the kernel driver again: ") + ResultName(result));
    }
    libusb_close(handle_);
    libusb_unref_device(device_);
    trace_.Event(printer_, "closed " + location_.Describe());
}

int DeviceSession::AddPipe(bool bulk)
{
    // Only the first bulk pipe claims; when that claim fails the counters are not touched, so the
    // caller's idle check sees the session as it was.
    if (bulk && bulkPipes_ == 0) {
        if (const int result = ClaimInterface(); result != 0) {
            return result;
        }
    }
    ++pipes_;
    if (bulk) {
        ++bulkPipes_;
    }
    return 0;
}

bool DeviceSession::RemovePipe(bool bulk)
{
    // Decrements before testing: going from 1 to 0 bulk pipes releases the interface, and control
    // pipes only change pipes_.
    if (bulk && --bulkPipes_ == 0) {
        const int result = libusb_release_interface(handle_, interface_.number);
        trace_.Event(printer_, std::string("released the interface: ") + ResultName(result));
    }
    return --pipes_ == 0;
}

int DeviceSession::ClaimInterface()
{
    int result = LIBUSB_ERROR_BUSY;
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(kClaimRetryPause);
        }
        // Detaches on every attempt; a missing driver or a platform without detach is not an
        // error, so the claim is still tried, while any other detach error ends at once.
        const int detach = libusb_detach_kernel_driver(handle_, interface_.number);
        trace_.Event(printer_, std::string("detached the kernel driver: ") + ResultName(detach));
        if (detach == 0) {
            // Stays true once any attempt has detached, so the destructor attaches the driver
            // again.
            driverDetached_ = true;
        } else if (detach != LIBUSB_ERROR_NOT_FOUND && detach != LIBUSB_ERROR_NOT_SUPPORTED) {
            return detach;
        }
        result = libusb_claim_interface(handle_, interface_.number);
        trace_.Event(printer_, std::string("claimed the interface: ") + ResultName(result));
        // Only a busy interface is retried: five busy answers return busy after four pauses, while
        // success or any other error returns at once.
        if (result != LIBUSB_ERROR_BUSY) {
            return result;
        }
    }
    return result;
}

}  // namespace korvel::usb
