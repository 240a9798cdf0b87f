// Simulated printers inside a unit test, on virtual time: the host is the test's
// PipeIo and, through Bind, its vendor library. A test can run the real
// UsbChannel against it:
//
//     VirtualClock clock;
//     InProcessPrinterHost host(clock);
//     host.AddPrinter(scenario);
//     VendorUsbLibrary library;
//     host.Bind(library);
//     UsbChannel channel(library, host, clock);
//
// The five entry points are plain functions and cannot carry an object, so they
// route to the one active host: the last one that was bound, until it is
// destroyed. Only the test that owns a host binds it, and tests in one process
// run one after another, so one active host at a time is all that is needed.
//
// Transfers never block: a read with nothing to answer, or a write the printer
// does not take in, moves the virtual clock on by the transfer's time limit and
// fails; with a link rate a write moves it on by size / rate. Time moves in
// slices of at most kTransferSliceMs with the transfer's WhileWaiting called
// after each, as a real transfer waits. A transfer on a dropped pipe fails at
// once, also when the printer goes away while it waits. A write that halts the
// data pipe fails, and every later transfer on that handle fails at once, as the
// USB library closes a pipe whose endpoint stalled; a freshly opened pipe works.
#pragma once

#include "platform/PipeIo.h"
#include "sim/model/PrinterBus.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace korvel {
class VendorUsbLibrary;
class VirtualClock;
}  // namespace korvel

namespace korvel::sim {

class InProcessPrinterHost final : public PipeIo {
public:
    using Condition = std::function<bool(const TransferEntry&)>;
    using Action = std::function<void()>;

    explicit InProcessPrinterHost(VirtualClock& clock, FirmwareCatalogue catalogue = FirmwareCatalogue::Default());
    ~InProcessPrinterHost() override;
    InProcessPrinterHost(const InProcessPrinterHost&) = delete;
    InProcessPrinterHost& operator=(const InProcessPrinterHost&) = delete;

    SimulatedPrinter& AddPrinter(const PrinterScenario& scenario = PrinterScenario{});
    // Throws std::out_of_range for an index that was never added.
    SimulatedPrinter& printer(int index);

    PrinterBus& bus() { return bus_; }
    TransferRecord& record() { return bus_.record(); }
    const std::vector<ProtocolError>& protocolErrors() const { return bus_.record().protocolErrors(); }

    // Points the library's five entry points at this host and makes it the
    // active one. The library's module stays empty.
    void Bind(VendorUsbLibrary& library);

    // Runs the action once, right after the host call during which an entry that
    // meets the condition was recorded (never in the middle of a transfer).
    void When(Condition condition, Action action);
    // After the transfer that brings the printer's data of the kind to at least
    // that many bytes: "unplug after 1 MB of DATA2".
    void AfterData(int printer, DataKind kind, std::uint64_t bytes, Action action);
    // At the first host call at or after that time of the record (ms since start).
    void At(std::uint64_t timeMs, Action action);

    // Handles opened and not yet closed; a channel that cleans up leaves none.
    std::size_t openHandleCount() const { return handles_.size(); }

    // The vendor entry points, as the bound functions call them.
    int SetVenderID(unsigned short vendorId);
    int SetProductID(const unsigned short* productIds, int count);
    int UsbOpenCont(int deviceIndex, int reserved);
    int UsbOpenBulk(const char* pipeName, int deviceIndex);
    int UsbDeviceIoControl();

    // PipeIo
    long Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
               const WhileWaiting& whileWaiting) override;
    long Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
              const WhileWaiting& whileWaiting) override;
    void Close(int handle) override;

private:
    struct OpenPipe {
        SimulatedPrinter* printer = nullptr;
        PipeKind pipe = PipeKind::Control;
        std::uint64_t session = 0;
        bool halted = false;
    };
    struct Hook {
        Condition condition;
        Action action;
        bool due = false;
    };
    struct TimedHook {
        std::uint64_t timeMs = 0;
        Action action;
    };

    int OpenOn(PipeKind pipe, int deviceIndex);
    OpenPipe* Lookup(int handle, const char* operation);
    // True, and recorded, for a transfer on a handle whose pipe halted.
    bool RefusedAsHalted(const OpenPipe& open, const char* operation);
    void NoteEntry(const TransferEntry& entry);
    void RunDueHooks();
    // Moves the clock on by ms in slices; false when the pipe dropped meanwhile.
    bool WaitSliced(std::uint32_t ms, const OpenPipe& open, const WhileWaiting& whileWaiting);
    // Virtual time a write of size bytes takes on the printer's link.
    std::uint32_t LinkTime(const SimulatedPrinter& printer, std::size_t size);
    void HostError(const std::string& text);

    VirtualClock& clock_;
    PrinterBus bus_;
    std::uint16_t vendorId_ = 0;
    std::vector<std::uint16_t> productIds_;
    std::map<int, OpenPipe> handles_;
    int nextHandle_ = 3;
    std::vector<Hook> hooks_;
    std::vector<TimedHook> timedHooks_;
    std::map<int, std::uint64_t> linkRemainder_;  // by printer: sub-millisecond carry
};

}  // namespace korvel::sim
