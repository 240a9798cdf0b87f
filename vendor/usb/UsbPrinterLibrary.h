// The real printers' vendor library behind the five C entry points: it selects
// printers by USB ids, opens the n-th one (in bus and port order) and hands out
// each pipe as one end of a socket pair whose other end a worker bridges to
// the printer's bulk endpoint. One instance serves a process; tests make their
// own.
#pragma once

#include "platform/UniqueFd.h"
#include "vendor/usb/MatchingDevices.h"
#include "vendor/usb/PipeBridge.h"
#include "vendor/usb/ProblemReport.h"
#include "vendor/usb/TransferTrace.h"

#include <libusb.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace korvel::usb {

class DeviceSession;
class EventThread;

// The send queue of the write pipe: the kernel doubles this figure, which lets
// one 4096-byte block wait for the printer and makes the next write wait until
// the printer has taken it, as on the wire.
inline constexpr int kWritePipeSendBuffer = 4096;
// udev sets a new device's permissions a moment after it appears; until then
// an open is refused. Retried for this long after the device was first seen.
inline constexpr std::chrono::milliseconds kAccessSettleTime{1000};
// A pipe the tool has just closed may still be giving back its transfer; a new
// pipe of the same kind on that printer waits for it this long at most, since
// two readers would compete for the printer's replies.
inline constexpr std::chrono::milliseconds kPredecessorWait{kHangupDrainMs + 500};

class UsbPrinterLibrary {
public:
    struct Options {
        ProblemReport::Sink report;  // default: standard error
        std::string tracePath;       // empty: no trace
    };

    explicit UsbPrinterLibrary(Options options = {});
    // Ends every pipe (the tool's ends then fail) and lets go of every device.
    ~UsbPrinterLibrary();
    UsbPrinterLibrary(const UsbPrinterLibrary&) = delete;
    UsbPrinterLibrary& operator=(const UsbPrinterLibrary&) = delete;

    // The entry points; results as the vendor interface defines them.
    int SetVendorId(std::uint16_t vendorId);
    int SetProductIds(const std::uint16_t* productIds, int count);
    int OpenControl(int deviceIndex);
    int OpenBulk(const char* pipeName, int deviceIndex);

    // Waits until every pipe whose tool end was closed has let go of its
    // device. True when none is left open within the limit.
    bool WaitUntilIdle(std::chrono::milliseconds limit);
    std::size_t openPipeCount();

private:
    using Key = std::pair<std::uint8_t, std::uint8_t>;  // bus, address

    int OpenPipe(PipeRole role, int deviceIndex);
    DeviceSession* SessionFor(libusb_device* device, const DeviceLocation& location, int deviceIndex);
    void NoteSeen(const MatchingDevices& devices);
    void PipeFinished(DeviceSession* session, bool bulk);
    void ReapFinishedBridges();

    ProblemReport problems_;
    TransferTrace trace_;
    libusb_context* context_ = nullptr;
    UniqueFd stop_;
    std::unique_ptr<EventThread> events_;

    std::mutex lock_;
    std::condition_variable changed_;
    Selection selection_;
    std::map<Key, std::chrono::steady_clock::time_point> firstSeen_;
    std::vector<std::unique_ptr<DeviceSession>> sessions_;
    std::list<std::unique_ptr<PipeBridge>> bridges_;
};

}  // namespace korvel::usb
