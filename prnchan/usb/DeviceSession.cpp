/*
 * Holds one opened printer for as long as it has pipes. Open opens the handle and builds the
 * session, which registers its eventfd with DeviceDepartures. AddPipe and RemovePipe count pipes:
 * the first bulk pipe claims the interface, and the last bulk pipe releases it. Claiming detaches
 * any kernel driver, selects the setting and clears halts once per session. The destructor
 * releases a claim still held, attaches a detached driver again, closes the handle and traces how
 * many transfers were never given back. Every libusb step's outcome is traced.
 */
#include "prnchan/usb/DeviceSession.h"

#include "prnchan/usb/DeviceDepartures.h"
#include "prnchan/usb/TransferTrace.h"

#include <cstdio>
#include <string>
#include <sys/eventfd.h>

namespace korvel::usb {
namespace {

std::string ResultName(int result)
{
    // 0 reads as "done", and any other result reads as libusb's error name.
    return result == 0 ? "done" : libusb_error_name(result);
}

std::string EndpointText(std::uint8_t address)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", address);
    return text;
}

}  // namespace

int DeviceSession::Open(libusb_device* device, const DeviceLocation& location, const PrinterInterface& interface,
                        int printer, TransferTrace& trace, DeviceDepartures& departures,
                        std::unique_ptr<DeviceSession>& session)
{
    libusb_device_handle* handle = nullptr;
    const int result = libusb_open(device, &handle);
    // On failure, no session is made and session is left as it was.
    if (result != 0) {
        trace.Event(printer, "cannot open " + location.Describe() + ": " + ResultName(result));
        return result;
    }
    // The session takes the handle, and its destructor closes it.
    session = std::make_unique<DeviceSession>(device, handle, location, interface, printer, trace, departures);
    trace.Event(printer, "opened " + location.Describe());
    return 0;
}

// The constructor takes its own reference on the device, dropped after the handle closes, so the
// pointer used as the departures key stays valid while it is watched.
DeviceSession::DeviceSession(libusb_device* device, libusb_device_handle* handle, const DeviceLocation& location,
                             const PrinterInterface& interface, int printer, TransferTrace& trace,
                             DeviceDepartures& departures)
    : device_(libusb_ref_device(device)),
      handle_(handle),
      location_(location),
      interface_(interface),
      printer_(printer),
      trace_(trace),
      departures_(departures),
      gone_(eventfd(0, EFD_CLOEXEC))
{
    // The watch is registered before any pipe exists, so a departure at any moment reaches this
    // session's eventfd.
    departures_.Watch(device_, gone_.get());
}

DeviceSession::~DeviceSession()
{
    // Unwatched first, so Left never writes to this descriptor while the session is torn down or
    // after gone_ closes.
    departures_.Unwatch(device_, gone_.get());
    // Bulk pipes still counted mean the interface is still claimed.
    if (bulkPipes_ > 0) {
        libusb_release_interface(handle_, interface_.number);
    }
    if (driverDetached_) {
        // Fails harmlessly when the printer has gone, or restarted as a new device.
        const int result = libusb_attach_kernel_driver(handle_, interface_.number);
        trace_.Event(printer_, std::string("attached the kernel driver again: ") + ResultName(result));
    }
    // Counted before the close, because after it libusb forgets the transfers and their callbacks
    // never run.
    const std::size_t stranded = stranded_.size();
    // Also forgets the transfers libusb never gave back; stranded_ lets go of them after this.
    libusb_close(handle_);
    // Dropped after the close, matching the reference taken in the constructor.
    libusb_unref_device(device_);
    trace_.Event(printer_, "closed " + location_.Describe()
                               + (stranded > 0 ? ", " + std::to_string(stranded) + " transfer(s) never given back"
                                               : std::string()));
}

int DeviceSession::AddPipe(bool bulk)
{
    // Only the first bulk pipe claims. A failed claim changes no counter, so a later AddPipe tries
    // the claim again.
    if (bulk && bulkPipes_ == 0) {
        if (const int result = Claim(); result != 0) {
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
    // Each call undoes one successful AddPipe of the same kind. It returns true once no pipe of
    // either kind is left.
    if (bulk && --bulkPipes_ == 0) {
        const int result = libusb_release_interface(handle_, interface_.number);
        trace_.Event(printer_, std::string("released the interface: ") + ResultName(result));
    }
    return --pipes_ == 0;
}

int DeviceSession::Claim()
{
    const int detach = libusb_detach_kernel_driver(handle_, interface_.number);
    trace_.Event(printer_, std::string("detached the kernel driver: ") + ResultName(detach));
    // NOT_FOUND (no driver bound) and NOT_SUPPORTED let the claim go ahead, and any other error
    // stops it. driverDetached_ stays set, so the destructor attaches the driver again exactly
    // once.
    if (detach == 0) {
        driverDetached_ = true;
    } else if (detach != LIBUSB_ERROR_NOT_FOUND && detach != LIBUSB_ERROR_NOT_SUPPORTED) {
        return detach;
    }
    const int claim = libusb_claim_interface(handle_, interface_.number);
    trace_.Event(printer_, "claimed interface " + std::to_string(interface_.number) + ": " + ResultName(claim));
    if (claim != 0) {
        return claim;
    }
    const int select = libusb_set_interface_alt_setting(handle_, interface_.number, interface_.setting);
    trace_.Event(printer_, "selected setting " + std::to_string(interface_.setting) + ": " + ResultName(select));
    if (select != 0) {
        // Released on failure, so no claim outlives a pipe that was never counted.
        libusb_release_interface(handle_, interface_.number);
        return select;
    }
    // Halts are cleared only at the first successful claim, even if the interface is later
    // released and claimed again.
    if (!haltsCleared_) {
        haltsCleared_ = true;
        ClearHalts();
    }
    return 0;
}

void DeviceSession::ClearHalts()
{
    // Whoever had the printer before may have left an endpoint halted, and
    // the printer's data toggles may differ from ours after its restart.
    for (const std::uint8_t endpoint : {interface_.out.address, interface_.in.address}) {
        // A failed clear is traced but does not fail the claim.
        const int result = libusb_clear_halt(handle_, endpoint);
        trace_.Event(printer_, "cleared the halt of endpoint " + EndpointText(endpoint) + ": " + ResultName(result));
    }
}

}  // namespace korvel::usb
