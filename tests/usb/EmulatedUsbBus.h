// A USB bus emulated with umockdev, for tests of the USB vendor library
// through the real libusb. Printers on it are the project's printer model: each
// one appears as a USB device with a printer-class interface (one bulk OUT, one
// bulk IN endpoint), and its URBs are answered by the model. The bus follows
// the model: a printer that restarts leaves the bus and comes back at a new
// address, as a real one re-enumerates. The kernel's printer driver (usblp) is
// emulated well enough to see the library detach it, claim, release and
// attach it again.
//
// The program must run with umockdev's preload library (LD_PRELOAD).
#pragma once

#include "sim/model/PrinterBus.h"

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace korvel::testing {

class EmulatedUsbBus {
public:
    explicit EmulatedUsbBus(Clock& printerClock);
    ~EmulatedUsbBus();
    EmulatedUsbBus(const EmulatedUsbBus&) = delete;
    EmulatedUsbBus& operator=(const EmulatedUsbBus&) = delete;

    // A printer of the model on a root hub port of bus 1.
    sim::SimulatedPrinter& AddPrinter(int port, const sim::PrinterScenario& scenario = {});
    // Any other device, with a keyboard's interface.
    void AddForeignDevice(int port, std::uint16_t vendorId, std::uint16_t productId);

    // Takes printers that have gone (unplugged, restarting) off the bus and puts
    // the ones that are back on it, each at a new address.
    void Sync();
    // The printer's cable, pulled and put back, while the library may be using it.
    void Unplug(int printer);
    void Plug(int printer);

    sim::SimulatedPrinter& printer(int index) { return *printers_.printer(index); }
    sim::TransferRecord& record() { return printers_.record(); }

    // Permissions of the printer's current device node.
    void SetNodeMode(int printer, mode_t mode);
    // Whether the kernel's printer driver holds the printer's interface now.
    void SetDriverBound(int printer, bool bound);
    // Another program holds the interface: claims fail as busy.
    void SetClaimedElsewhere(int printer, bool claimed);

    // What the library asked of the kernel for the printer, in order:
    // "detach", "claim", "release", "attach".
    std::vector<std::string> KernelCalls(int printer);
    bool DriverBound(int printer);
    // Each device shown holds a socket of umockdev's for the rest of the test.
    std::size_t DevicesEverOnBus();
    // Transfers submitted and not yet given back, on every device of the printer.
    std::size_t UrbsInFlight(int printer);

private:
    struct Device;

    Device& AddDevice(int printer, int port, std::uint16_t vendorId, std::uint16_t productId);
    void PutOnBus(Device& device);
    Device* DeviceOf(UMockdevIoctlClient* client);
    Device* CurrentDevice(int printer);

    static int HandleIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
    bool Handle(UMockdevIoctlClient* client);
    void Submit(Device& device, UMockdevIoctlClient* client);
    void Reap(Device& device, UMockdevIoctlClient* client);
    void Discard(Device& device, UMockdevIoctlClient* client);
    // After anything the printer was told: its replies, and whether it left.
    void FollowPrinter(Device& device);

    std::mutex lock_;
    sim::PrinterBus printers_;
    UMockdevTestbed* testbed_ = nullptr;
    UMockdevIoctlBase* handler_ = nullptr;
    std::string root_;
    int nextAddress_ = 2;
    std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace korvel::testing
