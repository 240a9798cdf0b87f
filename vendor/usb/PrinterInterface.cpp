/*
 * Chooses the interface and endpoint addresses the pipes use, from the active configuration
 * descriptor. For each interface, BulkPair scans the first alternate setting for its first bulk IN
 * and first bulk OUT endpoint. A printer-class interface with both is returned at once; otherwise
 * the earliest interface with both is kept as the fallback. The device overload fetches the
 * descriptor and frees it around that search.
 */
#include "vendor/usb/PrinterInterface.h"

namespace korvel::usb {
namespace {

std::optional<PrinterInterface> BulkPair(const libusb_interface_descriptor& setting)
{
    PrinterInterface found;
    found.number = setting.bInterfaceNumber;
    for (int e = 0; e < setting.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
        // Control, interrupt and isochronous endpoints are skipped.
        if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) {
            continue;
        }
        // The direction bit picks the slot: address 0x81 fills inEndpoint, 0x02 fills outEndpoint.
        std::uint8_t& slot = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN
                                 ? found.inEndpoint
                                 : found.outEndpoint;
        // Only the first bulk endpoint in each direction is kept; later ones are ignored.
        if (slot == 0) {
            slot = endpoint.bEndpointAddress;
        }
    }
    // An interface with bulk endpoints in only one direction cannot serve both pipes.
    if (found.inEndpoint == 0 || found.outEndpoint == 0) {
        return std::nullopt;
    }
    return found;
}

}  // namespace

std::optional<PrinterInterface> FindPrinterInterface(const libusb_config_descriptor& config)
{
    std::optional<PrinterInterface> fallback;
    for (int i = 0; i < config.bNumInterfaces; ++i) {
        const libusb_interface& interface = config.interface[i];
        // Alternate settings of a printer interface differ only in protocol; the
        // first one is the one the device starts in.
        if (interface.num_altsetting < 1) {
            continue;
        }
        const libusb_interface_descriptor& setting = interface.altsetting[0];
        std::optional<PrinterInterface> pair = BulkPair(setting);
        if (!pair) {
            continue;
        }
        if (setting.bInterfaceClass == LIBUSB_CLASS_PRINTER) {
            return pair;
        }
        // Only the first non-printer pair is kept; later pairs do not replace it.
        if (!fallback) {
            fallback = pair;
        }
    }
    return fallback;
}

std::optional<PrinterInterface> FindPrinterInterface(libusb_device* device)
{
    libusb_config_descriptor* config = nullptr;
    // A failed lookup or a null descriptor gives none; the result holds plain numbers, so it stays
    // valid after the descriptor is freed.
    if (libusb_get_active_config_descriptor(device, &config) != 0 || config == nullptr) {
        return std::nullopt;
    }
    std::optional<PrinterInterface> found = FindPrinterInterface(*config);
    libusb_free_config_descriptor(config);
    return found;
}

}  // namespace korvel::usb
