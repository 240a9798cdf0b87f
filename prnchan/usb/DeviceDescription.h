// What the library can tell about one matching device without disturbing it
// (no claim, no driver detached): the JSON object of PrnChanDescribe, the
// first thing a supporter asks for when the tool finds no printer.
#pragma once

#include "prnchan/usb/MatchingDevices.h"

#include <libusb.h>

#include <string>

namespace korvel::usb {

// openHere: this library has the device open itself, so an interface claimed
// through usbfs is its own claim, not another program's.
std::string DescribeDevice(libusb_device* device, const DeviceLocation& location, bool openHere);

}  // namespace korvel::usb
