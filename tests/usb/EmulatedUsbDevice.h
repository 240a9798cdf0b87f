// One device node of the emulated USB bus: the descriptors it shows and what
// the kernel keeps for it: the selected alternate settings, the driver bound
// to the printer interface, halted endpoints, and the URBs submitted on it
// until they are reaped. The bus serialises every call.
#pragma once

#include "EmulatedUsbBus.h"

#include <linux/usbdevice_fs.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace korvel::testing {

// A URB a device holds: the client's struct and its data buffer, both resolved
// into local copies that umockdev writes back when the URB is reaped.
struct HeldUrb {
    UMockdevIoctlClient* client = nullptr;
    UMockdevIoctlData* urb = nullptr;
    UMockdevIoctlData* buffer = nullptr;  // none for a zero-length transfer

    usbdevfs_urb& fields() const;
    unsigned long clientAddress() const;
};

void Release(const HeldUrb& held);

struct EmulatedUsbDevice {
    int printer = -1;  // -1: a foreign device
    int port = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    UsbShape shape = UsbShape::TwoWay;
    int address = 0;
    std::string sysfsPath;
    std::string devnode;
    bool onBus = false;
    // The printer left this device (it restarted or was unplugged): every URB
    // fails as the kernel fails them after a disconnect.
    bool gone = false;
    std::uint64_t session = 0;
    bool driverBound = false;
    bool claimedElsewhere = false;
    std::map<int, int> selected;  // interface: alternate setting
    std::set<std::uint8_t> halted;
    CancelAnswer cancelAnswer = CancelAnswer::AtOnce;
    std::chrono::milliseconds lateBy{0};
    std::size_t zeroLengthWrites = 0;
    std::vector<std::string> kernelCalls;

    std::deque<HeldUrb> reapable;
    std::deque<HeldUrb> pendingIn;
    std::deque<HeldUrb> stalledOut;
    // Cancelled, and not given back until the time comes (or ever).
    std::deque<std::pair<HeldUrb, std::chrono::steady_clock::time_point>> lateCancels;
    std::deque<HeldUrb> neverCancelled;

    // The device descriptor and its one configuration, in hexadecimal as umockdev takes them.
    std::string Descriptors() const;
    int printerInterface() const;

    // The kernel's printer driver binds (and selects the setting it prefers)
    // or lets go (and the kernel puts the interface back to setting 0).
    void BindDriver(bool bound);
    // False when the interface has no such setting.
    bool Select(int interface, int alternate);
    // Whether a URB may be submitted to the endpoint: only the selected
    // settings' endpoints exist for the kernel.
    bool EndpointActive(std::uint8_t endpoint) const;

    void Complete(HeldUrb held, int status, std::size_t length);
    void FailAllInFlight(int status);
    // Answers a cancel as this device's controller does; false when the URB is not in flight.
    bool Cancel(UMockdevIoctlClient* client, unsigned long clientAddress);
    // Late cancels whose time has come become reapable.
    void ComeBackLate();
    // A client that closed the device file: the kernel has dropped its URBs.
    void ForgetVanishedClients();
    void ReleaseAll();
    std::size_t held() const;
};

}  // namespace korvel::testing
