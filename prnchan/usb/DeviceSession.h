// A printer the library has opened: one libusb handle shared by all of its
// pipes, and the claim of its printer interface while any bulk pipe is open.
// The kernel's printer driver is detached for the claim and attached again
// when the last pipe closes, so that the desktop can print after an update.
// The library serialises every call; none of them waits or retries.
#pragma once

#include "platform/UniqueFd.h"
#include "prnchan/usb/BulkTransfer.h"
#include "prnchan/usb/MatchingDevices.h"
#include "prnchan/usb/PrinterInterface.h"

#include <libusb.h>

#include <memory>

namespace korvel::usb {

class DeviceDepartures;
class TransferTrace;

class DeviceSession {
public:
    // Opens the device; the libusb error when it cannot (session stays null).
    static int Open(libusb_device* device, const DeviceLocation& location, const PrinterInterface& interface,
                    int printer, TransferTrace& trace, DeviceDepartures& departures,
                    std::unique_ptr<DeviceSession>& session);
    // Takes over a handle libusb has opened; Open is the way to make one.
    DeviceSession(libusb_device* device, libusb_device_handle* handle, const DeviceLocation& location,
                  const PrinterInterface& interface, int printer, TransferTrace& trace, DeviceDepartures& departures);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    libusb_device* device() const { return device_; }
    libusb_device_handle* handle() const { return handle_; }
    const PrinterInterface& interface() const { return interface_; }
    const DeviceLocation& location() const { return location_; }
    // Readable once the device has left the bus.
    int goneFd() const { return gone_.get(); }
    StrandedTransfers& stranded() { return stranded_; }

    // A pipe opens; the first bulk pipe claims the interface and selects the
    // printer's setting. The libusb error when that failed (then nothing is
    // counted, and the caller may try again later), else 0.
    int AddPipe(bool bulk);
    // A pipe has let go; the last bulk pipe releases the interface. True when
    // no pipe is left and the session can be closed.
    bool RemovePipe(bool bulk);
    bool idle() const { return pipes_ == 0; }

private:
    int Claim();
    void ClearHalts();

    libusb_device* device_;
    libusb_device_handle* handle_;
    DeviceLocation location_;
    PrinterInterface interface_;
    int printer_;
    TransferTrace& trace_;
    DeviceDepartures& departures_;
    UniqueFd gone_;
    StrandedTransfers stranded_;
    int pipes_ = 0;
    int bulkPipes_ = 0;
    bool driverDetached_ = false;
    bool haltsCleared_ = false;
};

}  // namespace korvel::usb
