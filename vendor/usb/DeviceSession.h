// A printer the library has opened: one libusb handle shared by all of its
// pipes, and the claim of its printer interface while any bulk pipe is open.
// The kernel's printer driver is detached for the claim and attached again
// when the last pipe closes, so that the desktop can print after an update.
// The library serialises every call.
#pragma once

#include "vendor/usb/MatchingDevices.h"
#include "vendor/usb/PrinterInterface.h"

#include <libusb.h>

#include <memory>

namespace korvel::usb {

class TransferTrace;

class DeviceSession {
public:
    // Opens the device; the libusb error when it cannot (session stays null).
    static int Open(libusb_device* device, const DeviceLocation& location, const PrinterInterface& interface,
                    int printer, TransferTrace& trace, std::unique_ptr<DeviceSession>& session);
    // Takes over a handle libusb has opened; Open is the way to make one.
    DeviceSession(libusb_device* device, libusb_device_handle* handle, const DeviceLocation& location,
                  const PrinterInterface& interface, int printer, TransferTrace& trace);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    libusb_device* device() const { return device_; }
    libusb_device_handle* handle() const { return handle_; }
    const PrinterInterface& interface() const { return interface_; }
    const DeviceLocation& location() const { return location_; }

    // A pipe opens; the first bulk pipe claims the interface. The libusb error
    // when the claim failed (then nothing is counted), else 0.
    int AddPipe(bool bulk);
    // A pipe has let go; the last bulk pipe releases the interface. True when
    // no pipe is left and the session can be closed.
    bool RemovePipe(bool bulk);
    bool idle() const { return pipes_ == 0; }

private:
    int ClaimInterface();

    libusb_device* device_;
    libusb_device_handle* handle_;
    DeviceLocation location_;
    PrinterInterface interface_;
    int printer_;
    TransferTrace& trace_;
    int pipes_ = 0;
    int bulkPipes_ = 0;
    bool driverDetached_ = false;
};

}  // namespace korvel::usb
