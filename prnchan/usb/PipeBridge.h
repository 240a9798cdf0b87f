// One open pipe of a printer as the tool sees it: the tool holds one end of a
// SOCK_SEQPACKET socket pair, a worker thread holds the other and turns each
// datagram into one bulk transfer (PIPE00), each bulk transfer into one
// datagram (PIPE01), or, for the control pipe, only waits. When the tool closes
// its end the worker lets go of the device; when the device fails or leaves
// the bus the worker closes its end, so that the tool sees a failed transfer
// at once.
#pragma once

#include "platform/UniqueFd.h"

#include <libusb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace korvel::usb {

class BulkTransfer;
class StrandedTransfers;
class TransferTrace;

enum class PipeRole { Control, Out, In };

const char* PipeName(PipeRole role);

// After the tool has closed a pipe, what it wrote before is still delivered,
// but only for this long: a printer that takes nothing must not hold the device.
inline constexpr int kHangupDrainMs = 1000;
// A bulk write is ended by libusb after this long, well past the longest time
// the tool gives a block, so that the tool's own limit decides.
inline constexpr unsigned int kWriteTransferTimeoutMs = 300000;
// How long a cancelled transfer may take to come back before its worker gives
// up on it. A host controller may take its own stop-endpoint time-out (about
// 5 s on xHCI) first; a transfer that comes back later still finds its memory.
inline constexpr int kCancelBoundMs = 6000;

struct BridgeSetup {
    PipeRole role = PipeRole::Control;
    UniqueFd libraryEnd;
    libusb_device* device = nullptr;         // which printer, to tell pipes of one printer apart
    libusb_device_handle* handle = nullptr;  // unused by the control pipe
    std::uint8_t endpoint = 0;
    int printer = 0;  // the device index it was opened as, for the trace
    int stopFd = -1;  // readable when the library shuts down
    int goneFd = -1;  // readable when the device has left the bus
    int cancelBoundMs = kCancelBoundMs;
    TransferTrace* trace = nullptr;
    StrandedTransfers* stranded = nullptr;  // the device's, for transfers given up on
    // Runs on the worker once it holds nothing of the device any more.
    std::function<void()> finished;
};

class PipeBridge {
public:
    explicit PipeBridge(BridgeSetup setup);
    ~PipeBridge();  // joins the worker; the tool's end must be closed or the library stopping
    PipeBridge(const PipeBridge&) = delete;
    PipeBridge& operator=(const PipeBridge&) = delete;

    bool finished() const { return finished_.load(); }
    PipeRole role() const { return setup_.role; }
    libusb_device* device() const { return setup_.device; }
    // The tool has not closed its end yet (and the worker still serves it).
    bool ToolHoldsItsEnd();

private:
    enum class Wake { Completed, ToolHungUp, LibraryStopped, DeviceGone, PollFailed };
    struct Completion;

    void Run();
    std::string RunControl();
    std::string RunOut();
    // The next datagram the tool wrote, left on the socket; "" or why the pipe ends.
    std::string PeekWrite(BulkTransfer& transfer, std::size_t& size);
    // One bulk transfer of it; the datagram leaves the socket once the printer has it.
    std::string Send(BulkTransfer& transfer, std::size_t size);
    std::string RunIn();
    // A reply to the tool, waiting while the tool has not read the earlier ones.
    std::string PassOn(const std::uint8_t* reply, std::size_t length);
    // Waits for the transfer to come back. hangupGraceMs: how long it may still
    // run once the tool has closed its end (0 cancels at once).
    Completion Await(BulkTransfer& transfer, int hangupGraceMs);
    Wake WaitForCompletion(const BulkTransfer& transfer, int hangupGraceMs);
    // Why a wait that did not see its transfer complete ends the pipe ("" when it did).
    static std::string WhyWoken(Wake wake, const char* hungUp);
    // Why a transfer that did not complete ends the pipe; a stalled endpoint
    // is cleared first, so that the printer's next pipe works.
    std::string Failed(const char* what, libusb_transfer_status status);
    // Waits for the tool's end, shutdown or departure; "" when the tool's end is ready.
    std::string WaitForTool(short events);
    void CloseLibraryEnd();

    BridgeSetup setup_;
    std::mutex endLock_;  // the library end, as ToolHoldsItsEnd looks at it
    std::atomic<bool> finished_{false};
    std::optional<std::chrono::steady_clock::time_point> hungUpAt_;  // when the tool closed its end
    std::thread worker_;
};

}  // namespace korvel::usb
