// The interface that carries the printer's two bulk pipes, read from the
// device's own descriptors.
#pragma once

#include <libusb.h>

#include <cstdint>
#include <optional>

namespace korvel::usb {

struct PrinterInterface {
    std::uint8_t number = 0;
    std::uint8_t outEndpoint = 0;  // "PIPE00", host to printer
    std::uint8_t inEndpoint = 0;   // "PIPE01", printer to host
};

// Prefers a printer-class interface; otherwise the first one with a bulk
// endpoint in each direction. None when the active configuration has neither.
std::optional<PrinterInterface> FindPrinterInterface(const libusb_config_descriptor& config);
std::optional<PrinterInterface> FindPrinterInterface(libusb_device* device);

}  // namespace korvel::usb
