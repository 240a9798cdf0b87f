/*
 * Models one emulated USB device: the descriptors it shows, the alternate setting each interface
 * has selected and so which endpoints take URBs, and the queues a URB passes through until it is
 * reaped. A held URB keeps references to its client and its umockdev data objects. Complete writes
 * status and length into the URB and moves it to reapable, and Release drops the references once
 * it is reaped or abandoned. Cancel takes a waiting URB out according to the chosen cancel answer,
 * ComeBackLate completes late cancels that are due, and FailAllInFlight empties every waiting
 * queue with one status.
 */
#include "EmulatedUsbDevice.h"

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace korvel::testing {
namespace {

// Device descriptor (ids filled in), then one configuration.
constexpr const char* kDeviceDescriptor = "1201000200000040%02x%02x%02x%02x000101020301";
// Printer class 7, subclass 1, protocol 2: bulk OUT 0x01 and bulk IN 0x82, 512 bytes.
constexpr const char* kTwoWayConfiguration =
    "09022000010100c001"
    "090400000207010200"
    "07050102000200"
    "07058202000200";
// Storage (class 8) with bulk 03 and 84 on interface 0; the printer on
// interface 1: setting 0 protocol 1 (OUT 01 only), setting 1 protocol 2 (01, 82).
constexpr const char* kMultiFunctionConfiguration =
    "09024700020100c001"
    "090400000208065000"
    "07050302000200"
    "07058402000200"
    "090401000107010100"
    "07050102000200"
    "090401010207010200"
    "07050102000200"
    "07058202000200";
// Printer class 7, protocol 1: bulk OUT 0x01 only.
constexpr const char* kOneWayConfiguration =
    "09021900010100c001"
    "090400000107010100"
    "07050102000200";
// A keyboard: HID class 3 with one interrupt IN endpoint.
constexpr const char* kKeyboardConfiguration =
    "09021900010100a032"
    "090400000103010100"
    "07058103080008";

// One alternate setting of one interface. bidirectionalPrinter marks the setting BindDriver
// selects when the driver binds.
struct Setting {
    int interface;
    int alternate;
    bool bidirectionalPrinter;
    std::vector<std::uint8_t> endpoints;
};

// A device that is not a printer always gets the keyboard's setting, whatever its shape.
const std::vector<Setting>& SettingsOf(UsbShape shape, bool printer)
{
    static const std::vector<Setting> kTwoWay = {{0, 0, true, {0x01, 0x82}}};
    static const std::vector<Setting> kMultiFunction = {
        {0, 0, false, {0x03, 0x84}}, {1, 0, false, {0x01}}, {1, 1, true, {0x01, 0x82}}};
    static const std::vector<Setting> kOneWay = {{0, 0, false, {0x01}}};
    static const std::vector<Setting> kKeyboard = {{0, 0, false, {0x81}}};
    if (!printer) {
        return kKeyboard;
    }
    switch (shape) {
    case UsbShape::MultiFunction:
        return kMultiFunction;
    case UsbShape::OneWayOnly:
        return kOneWay;
    case UsbShape::TwoWay:
        break;
    }
    return kTwoWay;
}

}  // namespace

// This is a view of the URB inside the data object, so status and length written through it are
// what the client reads.
usbdevfs_urb& HeldUrb::fields() const
{
    return *reinterpret_cast<usbdevfs_urb*>(urb->data);
}

unsigned long HeldUrb::clientAddress() const
{
    // This is the URB's address in the client's memory, the value DISCARDURB passes.
    return urb->client_addr;
}

void Release(const HeldUrb& held)
{
    // A buffer is resolved only for URBs with a nonzero length, so it may be null.
    if (held.buffer != nullptr) {
        g_object_unref(held.buffer);
    }
    g_object_unref(held.urb);
    g_object_unref(held.client);
}

std::string EmulatedUsbDevice::Descriptors() const
{
    char device[64];
    // Ids are written low byte first, e.g. vendorId 0x1234 gives "3412".
    std::snprintf(device, sizeof device, kDeviceDescriptor, vendorId & 0xFF, vendorId >> 8, productId & 0xFF,
                  productId >> 8);
    if (printer < 0) {
        return std::string(device) + kKeyboardConfiguration;
    }
    switch (shape) {
    case UsbShape::MultiFunction:
        return std::string(device) + kMultiFunctionConfiguration;
    case UsbShape::OneWayOnly:
        return std::string(device) + kOneWayConfiguration;
    case UsbShape::TwoWay:
        break;
    }
    return std::string(device) + kTwoWayConfiguration;
}

int EmulatedUsbDevice::printerInterface() const
{
    // MultiFunction keeps its printer on interface 1; the other shapes use interface 0.
    return shape == UsbShape::MultiFunction ? 1 : 0;
}

void EmulatedUsbDevice::BindDriver(bool bound)
{
    driverBound = bound;
    // Binding picks the printer interface's two-way setting, or 0 if it has none; unbinding resets
    // to 0. For example, MultiFunction goes to 1 on bind and back to 0 on release, while
    // OneWayOnly stays at 0.
    int setting = 0;
    if (bound) {
        // usblp prefers the two-way setting of the printer interface.
        for (const Setting& candidate : SettingsOf(shape, printer >= 0)) {
            if (candidate.interface == printerInterface() && candidate.bidirectionalPrinter) {
                setting = candidate.alternate;
            }
        }
    }
    selected[printerInterface()] = setting;
}

bool EmulatedUsbDevice::Select(int interface, int alternate)
{
    const auto& settings = SettingsOf(shape, printer >= 0);
    // A pair this shape lacks returns false and leaves the selection unchanged.
    const bool exists = std::any_of(settings.begin(), settings.end(), [&](const Setting& setting) {
        return setting.interface == interface && setting.alternate == alternate;
    });
    if (exists) {
        selected[interface] = alternate;
    }
    return exists;
}

bool EmulatedUsbDevice::EndpointActive(std::uint8_t endpoint) const
{
    for (const Setting& setting : SettingsOf(shape, printer >= 0)) {
        const auto current = selected.find(setting.interface);
        // An interface with no recorded choice counts as setting 0.
        const int alternate = current == selected.end() ? 0 : current->second;
        if (setting.alternate == alternate
            && std::find(setting.endpoints.begin(), setting.endpoints.end(), endpoint) != setting.endpoints.end()) {
            return true;
        }
    }
    return false;
}

void EmulatedUsbDevice::Complete(HeldUrb held, int status, std::size_t length)
{
    // The HeldUrb is a copy, but its references pass to reapable unchanged, without another
    // reference being taken.
    held.fields().status = status;
    held.fields().actual_length = static_cast<int>(length);
    reapable.push_back(held);
}

void EmulatedUsbDevice::FailAllInFlight(int status)
{
    // Completed URBs in reapable are left alone; only waiting ones are failed.
    for (auto* queue : {&pendingIn, &stalledOut, &neverCancelled}) {
        while (!queue->empty()) {
            Complete(queue->front(), status, 0);
            queue->pop_front();
        }
    }
    while (!lateCancels.empty()) {
        Complete(lateCancels.front().first, status, 0);
        lateCancels.pop_front();
    }
}

bool EmulatedUsbDevice::Cancel(UMockdevIoctlClient* client, unsigned long clientAddress)
{
    // Only waiting URBs can be cancelled, matched by both client and client address.
    for (auto* queue : {&pendingIn, &stalledOut}) {
        const auto found = std::find_if(queue->begin(), queue->end(), [&](const HeldUrb& held) {
            return held.client == client && held.clientAddress() == clientAddress;
        });
        if (found == queue->end()) {
            continue;
        }
        const HeldUrb held = *found;
        queue->erase(found);
        switch (cancelAnswer) {
        case CancelAnswer::AtOnce:
            Complete(held, -ENOENT, 0);
            break;
        case CancelAnswer::Late:
            // The URB becomes reapable once now plus lateBy has passed, checked on each reap.
            lateCancels.emplace_back(held, std::chrono::steady_clock::now() + lateBy);
            break;
        case CancelAnswer::Never:
            neverCancelled.push_back(held);
            break;
        }
        return true;
    }
    return false;
}

void EmulatedUsbDevice::ComeBackLate()
{
    const auto now = std::chrono::steady_clock::now();
    while (!lateCancels.empty() && lateCancels.front().second <= now) {
        Complete(lateCancels.front().first, -ENOENT, 0);
        lateCancels.pop_front();
    }
}

void EmulatedUsbDevice::ForgetVanishedClients()
{
    // umockdev marks a client that closed its end, though it does not always
    // tell of it by its signal.
    const auto vanished = [](const HeldUrb& held) {
        if (umockdev_ioctl_client_get_connected(held.client) != FALSE) {
            return false;
        }
        Release(held);
        return true;
    };
    for (auto* queue : {&reapable, &pendingIn, &stalledOut, &neverCancelled}) {
        std::erase_if(*queue, vanished);
    }
    std::erase_if(lateCancels, [&vanished](const auto& entry) { return vanished(entry.first); });
}

void EmulatedUsbDevice::ReleaseAll()
{
    // After failing, every URB sits in reapable, so releasing that queue drops all references.
    FailAllInFlight(-ESHUTDOWN);
    for (const HeldUrb& held : reapable) {
        Release(held);
    }
    reapable.clear();
}

std::size_t EmulatedUsbDevice::held() const
{
    return reapable.size() + pendingIn.size() + stalledOut.size() + lateCancels.size() + neverCancelled.size();
}

}  // namespace korvel::testing
