/*
 * Builds the one-line JSON description of a matching device. It finds the printer interface, opens
 * the device file itself to ask usbfs which driver holds that interface, and picks at most one
 * problem. The first match wins, in this order: a denied open, any other open error, no usable
 * interface, then a usbfs claim that is not this library's. The speed, the interface, the
 * endpoints and the driver are added as JSON null when unknown.
 */
#include "prnchan/usb/DeviceDescription.h"

#include "prnchan/usb/PrinterInterface.h"
#include "prnchan/usb/ProblemReport.h"

#include "platform/UniqueFd.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/usbdevice_fs.h>
#include <optional>
#include <sys/ioctl.h>

namespace korvel::usb {
namespace {

// The kernel's own name for what usbfs users (libusb programs) claim.
constexpr const char* kUsbfsDriver = "usbfs";

std::string HexText(unsigned value, int digits)
{
    char text[8];
    // %0*X pads to the given width. For example, 0x1A with 4 digits gives "001A" and 0x5 with 2
    // digits gives "05".
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

nlohmann::json SpeedText(int speed)
{
    switch (speed) {
    case LIBUSB_SPEED_LOW:
        return "1.5 Mbit/s";
    case LIBUSB_SPEED_FULL:
        return "12 Mbit/s";
    case LIBUSB_SPEED_HIGH:
        return "480 Mbit/s";
    case LIBUSB_SPEED_SUPER:
        return "5 Gbit/s";
    case LIBUSB_SPEED_SUPER_PLUS:
        return "10 Gbit/s";
    default:
        // Unknown speed, and any value not listed, becomes JSON null.
        return nullptr;
    }
}

nlohmann::json EndpointJson(const BulkEndpoint& endpoint)
{
    return {{"address", HexText(endpoint.address, 2)}, {"max_packet_size", endpoint.maxPacketSize}};
}

struct DriverQuery {
    int openError = 0;                  // errno of opening the device file, 0 when it opened
    std::optional<std::string> driver;  // none: no driver bound to the interface
};

// Opened as libusb opens it, so a refusal here is the refusal the tool would meet.
DriverQuery QueryDriver(const std::string& deviceFile, int interfaceNumber)
{
    DriverQuery query;
    const UniqueFd file(::open(deviceFile.c_str(), O_RDWR | O_CLOEXEC));
    if (!file.valid()) {
        // errno is saved at once, before any later call can change it.
        query.openError = errno;
        return query;
    }
    usbdevfs_getdriver request{};
    request.interface = static_cast<unsigned int>(interfaceNumber);
    // When the ioctl fails, driver stays empty and is written as null.
    if (ioctl(file.get(), USBDEVFS_GETDRIVER, &request) == 0) {
        // Forces a terminator in case the kernel filled the whole array.
        request.driver[sizeof request.driver - 1] = '\0';
        query.driver = request.driver;
    }
    return query;
}

}  // namespace

std::string DescribeDevice(libusb_device* device, const DeviceLocation& location, bool openHere)
{
    const InterfaceSearch search = FindPrinterInterface(device);
    // With no printer interface found, interface 0 is queried, so "driver" then names whoever
    // holds interface 0.
    const DriverQuery query = QueryDriver(location.DeviceFile(), search.found ? search.found->number : 0);

    std::optional<std::string> problem;
    // Both errors mean the user may not open the file, so they get their own sentence instead of
    // the error text.
    if (query.openError == EACCES || query.openError == EPERM) {
        problem = ProblemSentence(Problem::PermissionDenied, {});
    } else if (query.openError != 0) {
        problem = ProblemSentence(Problem::OpenFailed, std::strerror(query.openError));
    } else if (!search.found) {
        problem = ProblemSentence(search.oneWayOnly ? Problem::OneWayOnly : Problem::NoPrinterInterface, {});
    } else if (query.driver == kUsbfsDriver && !openHere) {
        problem = ProblemSentence(Problem::Busy, {});
    }

    nlohmann::json object = {
        {"location", location.Name()},
        {"vid", HexText(location.vendorId, 4)},
        {"pid", HexText(location.productId, 4)},
        {"can_open", !problem.has_value()},
        {"problem", problem ? nlohmann::json(*problem) : nlohmann::json(nullptr)},
        {"device_file", location.DeviceFile()},
        {"speed", SpeedText(libusb_get_device_speed(device))},
        {"interface", search.found ? nlohmann::json(search.found->number) : nlohmann::json(nullptr)},
        {"setting", search.found ? nlohmann::json(search.found->setting) : nlohmann::json(nullptr)},
        {"endpoints",
         search.found ? nlohmann::json{{"out", EndpointJson(search.found->out)}, {"in", EndpointJson(search.found->in)}}
                      : nlohmann::json(nullptr)},
        {"driver", query.driver ? nlohmann::json(*query.driver) : nlohmann::json(nullptr)},
    };
    // The kernel's driver name is the only text from outside; it must not break the line.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace korvel::usb
