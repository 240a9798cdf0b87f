// The interface and alternate setting that carry the printer's two bulk pipes,
// read from the device's own descriptors. A printer-class interface often
// offers a one-way setting (OUT only) beside a two-way one, and whoever used
// the printer last (the kernel's driver, another program) may have left any of
// them selected, so the library selects its choice after every claim.
#pragma once

#include <libusb.h>

#include <cstdint>
#include <optional>

namespace korvel::usb {

struct BulkEndpoint {
    std::uint8_t address = 0;
    std::uint16_t maxPacketSize = 0;
};

struct PrinterInterface {
    std::uint8_t number = 0;
    std::uint8_t setting = 0;
    std::uint8_t interfaceClass = 0;
    std::uint8_t protocol = 0;
    BulkEndpoint out;  // PRNCHAN_WRITE_PIPE, host to printer
    BulkEndpoint in;   // PRNCHAN_READ_PIPE, printer to host
};

struct InterfaceSearch {
    std::optional<PrinterInterface> found;
    // Nothing found, though a printer-class setting with a bulk OUT endpoint is
    // there: a printer that can only be written to.
    bool oneWayOnly = false;
};

// Over every interface and every alternate setting: a two-way printer
// (class 7, protocol 2) first, then any other printer-class setting, then any
// setting at all, each with a bulk endpoint in each direction.
InterfaceSearch FindPrinterInterface(const libusb_config_descriptor& config);
// The active configuration's; nothing when it cannot be read.
InterfaceSearch FindPrinterInterface(libusb_device* device);

}  // namespace korvel::usb
