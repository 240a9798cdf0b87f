// The printers on the USB bus that the caller selected, numbered in a stable
// order (bus, then port path) so that index n names the same printer in every
// call of one check.
#pragma once

#include <libusb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvel::usb {

struct DeviceLocation;

struct Selection {
    std::uint16_t vendorId = 0;
    std::vector<std::uint16_t> productIds;
    // Where the one chosen printer is plugged in ("usb:1-3.2"); empty: every printer.
    std::string location;

    bool Matches(const libusb_device_descriptor& descriptor, const DeviceLocation& where) const;
};

// Where a device sits and how to name it in a message.
struct DeviceLocation {
    std::uint8_t bus = 0;
    std::uint8_t address = 0;
    std::vector<std::uint8_t> ports;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;

    // "1F0C:52A7 at bus 1 port 3.1 (/dev/bus/usb/001/005)"
    std::string Describe() const;
    // "usb:1-3.1", as sysfs names the port: it stays while the printer restarts.
    std::string Name() const;
    // "/dev/bus/usb/001/005"
    std::string DeviceFile() const;
};

// One enumeration; holds a reference on each matching device while it lives.
class MatchingDevices {
public:
    MatchingDevices(libusb_context* context, const Selection& selection);
    ~MatchingDevices();
    MatchingDevices(const MatchingDevices&) = delete;
    MatchingDevices& operator=(const MatchingDevices&) = delete;

    std::size_t size() const { return devices_.size(); }
    libusb_device* device(std::size_t index) const { return devices_[index].device; }
    const DeviceLocation& location(std::size_t index) const { return devices_[index].location; }

private:
    struct Entry {
        libusb_device* device = nullptr;
        DeviceLocation location;
    };
    std::vector<Entry> devices_;
};

DeviceLocation LocationOf(libusb_device* device);

}  // namespace korvel::usb
