/*
 * Picks the interface and alternate setting a printer is driven through, from a configuration
 * descriptor. Every alternate setting of every interface is scanned. BulkEndpointsOf pulls out its
 * bulk endpoints, and a setting without one in each direction is skipped. Rank orders the rest,
 * and the lowest rank wins. The device overload reads the active configuration, runs the same
 * search and frees the descriptor again.
 */
#include "prnchan/usb/PrinterInterface.h"

namespace korvel::usb {
namespace {

constexpr std::uint8_t kBidirectionalPrinterProtocol = 2;

struct BulkEndpoints {
    std::optional<BulkEndpoint> out;
    std::optional<BulkEndpoint> in;
};

BulkEndpoints BulkEndpointsOf(const libusb_interface_descriptor& setting)
{
    BulkEndpoints found;
    for (int e = 0; e < setting.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
        if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) {
            continue;
        }
        const bool in = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
        std::optional<BulkEndpoint>& slot = in ? found.in : found.out;
        // Only the first bulk endpoint in each direction is kept; a second bulk IN or OUT in the
        // same setting is ignored.
        if (!slot) {
            slot = BulkEndpoint{endpoint.bEndpointAddress, endpoint.wMaxPacketSize};
        }
    }
    return found;
}

// Lower is better; none for a setting without a bulk pair.
int Rank(const libusb_interface_descriptor& setting)
{
    if (setting.bInterfaceClass != LIBUSB_CLASS_PRINTER) {
        return 2;
    }
    return setting.bInterfaceProtocol == kBidirectionalPrinterProtocol ? 0 : 1;
}

}  // namespace

InterfaceSearch FindPrinterInterface(const libusb_config_descriptor& config)
{
    InterfaceSearch search;
    // Starts above the worst rank, 2, so any setting with a bulk pair replaces it. The strict
    // comparison below keeps the first setting met among equal ranks, in descriptor order.
    int bestRank = 3;
    for (int i = 0; i < config.bNumInterfaces; ++i) {
        const libusb_interface& interface = config.interface[i];
        for (int a = 0; a < interface.num_altsetting; ++a) {
            const libusb_interface_descriptor& setting = interface.altsetting[a];
            const BulkEndpoints endpoints = BulkEndpointsOf(setting);
            if (!endpoints.out || !endpoints.in) {
                // Remembers a printer-class setting that has a bulk OUT but no bulk IN; this
                // matters only when nothing at all is found.
                search.oneWayOnly =
                    search.oneWayOnly || (setting.bInterfaceClass == LIBUSB_CLASS_PRINTER && endpoints.out.has_value());
                continue;
            }
            const int rank = Rank(setting);
            if (rank < bestRank) {
                bestRank = rank;
                search.found = PrinterInterface{setting.bInterfaceNumber, setting.bAlternateSetting,
                                                setting.bInterfaceClass,  setting.bInterfaceProtocol,
                                                *endpoints.out,           *endpoints.in};
            }
        }
    }
    // A usable setting anywhere overrides the one-way flag, so oneWayOnly is true only when found
    // is empty.
    if (search.found) {
        search.oneWayOnly = false;
    }
    return search;
}

InterfaceSearch FindPrinterInterface(libusb_device* device)
{
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 || config == nullptr) {
        // An unreadable configuration gives an empty search: found is empty and oneWayOnly is
        // false.
        return {};
    }
    InterfaceSearch search = FindPrinterInterface(*config);
    libusb_free_config_descriptor(config);
    return search;
}

}  // namespace korvel::usb
