// A USB bus emulated with umockdev, for tests of the USB vendor library
// through the real libusb. Printers on it are the project's printer model: each
// one appears as a USB device with a printer-class interface (one bulk OUT, one
// bulk IN endpoint), and its URBs are answered by the model. The bus follows
// the model: a printer that restarts leaves the bus and comes back at a new
// address, as a real one re-enumerates. The kernel's printer driver (usblp) is
// emulated well enough to see the library detach it, claim, release and
// attach it again.
//
// It is as rude as real hardware on request: interfaces with several alternate
// settings (the kernel puts an interface back to setting 0 when a driver lets
// go of it, and only the selected setting's endpoints take URBs), endpoints
// that stay halted until CLEAR_HALT, cancels that come back late or never,
// and devices that leave while nothing is under way.
//
// The program must run with umockdev's preload library (LD_PRELOAD). Another
// program started from it (a command line under test) sees the same bus.
#pragma once

#include "sim/model/PrinterBus.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace korvel::testing {

struct EmulatedUsbDevice;
struct HeldUrb;

// The descriptors a printer shows.
enum class UsbShape {
    // One interface, class 7 protocol 2, one setting: bulk OUT 01 and IN 82.
    TwoWay,
    // Interface 0 is storage with a bulk pair of its own (03, 84); interface 1
    // is the printer: setting 0 one-way (OUT 01 only), setting 1 two-way (01, 82).
    MultiFunction,
    // One printer interface that can only be written to (OUT 01).
    OneWayOnly,
};

// How the printer's host controller answers a cancel.
enum class CancelAnswer {
    AtOnce,
    Late,   // the URB comes back this long after the cancel
    Never,  // the URB never comes back while the device file stays open
};

class EmulatedUsbBus {
public:
    explicit EmulatedUsbBus(Clock& printerClock);
    ~EmulatedUsbBus();
    EmulatedUsbBus(const EmulatedUsbBus&) = delete;
    EmulatedUsbBus& operator=(const EmulatedUsbBus&) = delete;

    // A printer of the model on a root hub port of bus 1.
    sim::SimulatedPrinter& AddPrinter(int port, const sim::PrinterScenario& scenario = {},
                                      UsbShape shape = UsbShape::TwoWay);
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
    // The endpoint (01, 82) halts, as after a STALL, until the host clears it.
    void HaltEndpoint(int printer, std::uint8_t endpoint);
    void SetCancelAnswer(int printer, CancelAnswer answer, std::chrono::milliseconds late = {});

    // What the library asked of the kernel for the printer, in order:
    // "detach", "claim", "setting 1", "clear-halt 01", "release", "attach".
    std::vector<std::string> KernelCalls(int printer);
    bool DriverBound(int printer);
    // Each device shown holds a socket of umockdev's for the rest of the test.
    std::size_t DevicesEverOnBus();
    // Transfers submitted and not yet given back, on every device of the printer.
    std::size_t UrbsInFlight(int printer);
    // Zero-length transfers the printer's OUT endpoint took.
    std::size_t ZeroLengthWrites(int printer);
    // Cancels asked for and not yet answered.
    std::size_t CancelsPending(int printer);

private:
    using Device = EmulatedUsbDevice;

    Device& AddDevice(int printer, int port, std::uint16_t vendorId, std::uint16_t productId, UsbShape shape);
    void PutOnBus(Device& device);
    Device* DeviceOf(UMockdevIoctlClient* client);
    Device* CurrentDevice(int printer);
    // Over every device the printer has been, with the URBs of closed device files dropped.
    std::size_t SumOverDevices(int printer, const std::function<std::size_t(const Device&)>& count);

    static int HandleIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
    bool Handle(UMockdevIoctlClient* client);
    bool HandleInterfaceCall(Device& device, unsigned long request, UMockdevIoctlClient* client);
    void Submit(Device& device, UMockdevIoctlClient* client);
    void SubmitOut(Device& device, HeldUrb& held);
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
