// The USB devices the system shows, as sysfs lists them: what --list names
// when it finds no printer, so that a user can tell an unplugged printer from
// a USB bus that this system does not show at all (a container, say).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvel::cli {

inline constexpr const char* kSysfsUsbDevices = "/sys/bus/usb/devices";

// The entries of devicesDir that are devices (they have an idVendor; the
// interfaces listed beside them do not), hubs included, whose ids are not
// vendorId:productId. Nothing when the folder cannot be read.
std::optional<int> CountOtherUsbDevices(const std::string& devicesDir, std::uint16_t vendorId, std::uint16_t productId);

}  // namespace korvel::cli
