/*
 * Enumerates the bus once and keeps each device that matches the vendor, one of the product ids
 * and, if set, the location name. It takes a reference on each kept device, which the destructor
 * drops. The kept devices are sorted by bus, then port path, then address. DeviceLocation builds
 * its message, name and device path from the bus, address and port numbers.
 */
#include "prnchan/usb/MatchingDevices.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <tuple>
#include <utility>

namespace korvel::usb {

namespace {

// Joins the ports with dots, so {3, 1} gives "3.1". No ports gives "?", so a name reads "usb:1-?".
std::string PortPath(const std::vector<std::uint8_t>& ports)
{
    std::string path;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        path += (i == 0 ? "" : ".") + std::to_string(ports[i]);
    }
    return ports.empty() ? "?" : path;
}

}  // namespace

bool Selection::Matches(const libusb_device_descriptor& descriptor, const DeviceLocation& where) const
{
    // An empty location matches any place. Otherwise it must equal Name() exactly, such as
    // "usb:1-3.2".
    return descriptor.idVendor == vendorId
           && std::find(productIds.begin(), productIds.end(), descriptor.idProduct) != productIds.end()
           && (location.empty() || location == where.Name());
}

std::string DeviceLocation::Describe() const
{
    char text[64];
    std::snprintf(text, sizeof text, "%04X:%04X at bus %u port ", vendorId, productId, bus);
    return text + PortPath(ports) + " (" + DeviceFile() + ")";
}

std::string DeviceLocation::Name() const
{
    return "usb:" + std::to_string(bus) + "-" + PortPath(ports);
}

std::string DeviceLocation::DeviceFile() const
{
    char text[32];
    std::snprintf(text, sizeof text, "/dev/bus/usb/%03u/%03u", bus, address);
    return text;
}

DeviceLocation LocationOf(libusb_device* device)
{
    DeviceLocation location;
    location.bus = libusb_get_bus_number(device);
    location.address = libusb_get_device_address(device);
    // USB allows at most seven tiers of hubs.
    std::array<std::uint8_t, 8> ports{};
    // A negative depth is an error, and the ports then stay empty.
    const int depth = libusb_get_port_numbers(device, ports.data(), static_cast<int>(ports.size()));
    if (depth > 0) {
        location.ports.assign(ports.begin(), ports.begin() + depth);
    }
    libusb_device_descriptor descriptor{};
    // When the descriptor cannot be read, both ids stay 0.
    if (libusb_get_device_descriptor(device, &descriptor) == 0) {
        location.vendorId = descriptor.idVendor;
        location.productId = descriptor.idProduct;
    }
    return location;
}

MatchingDevices::MatchingDevices(libusb_context* context, const Selection& selection)
{
    libusb_device** list = nullptr;
    // A negative count skips the loop and leaves list null, which is why the free below checks it.
    const ssize_t count = libusb_get_device_list(context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0) {
            continue;
        }
        DeviceLocation location = LocationOf(list[i]);
        if (selection.Matches(descriptor, location)) {
            // The reference is needed because the free below also drops the list's own references.
            devices_.push_back({libusb_ref_device(list[i]), std::move(location)});
        }
    }
    if (list != nullptr) {
        libusb_free_device_list(list, 1);
    }
    // The bus's own order changes as devices come and go; the physical place does not.
    std::sort(devices_.begin(), devices_.end(), [](const Entry& a, const Entry& b) {
        // Port paths compare element by element: {3} < {3, 1} < {4}.
        return std::tie(a.location.bus, a.location.ports, a.location.address)
               < std::tie(b.location.bus, b.location.ports, b.location.address);
    });
}

MatchingDevices::~MatchingDevices()
{
    for (const Entry& entry : devices_) {
        libusb_unref_device(entry.device);
    }
}

}  // namespace korvel::usb
