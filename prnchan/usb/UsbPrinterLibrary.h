// The real printers' vendor library behind the C entry points: it selects
// printers by USB ids (and, when asked, by where one is plugged in), opens the
// n-th one (in bus and port order) and hands out each pipe as one end of a
// socket pair whose other end a worker bridges to the printer's bulk endpoint.
// One instance serves a process; tests make their own.
#pragma once

#include "platform/UniqueFd.h"
#include "prnchan/usb/DeviceDepartures.h"
#include "prnchan/usb/MatchingDevices.h"
#include "prnchan/usb/PipeBridge.h"
#include "prnchan/usb/ProblemReport.h"
#include "prnchan/usb/TransferTrace.h"

#include <libusb.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvel::usb {

class DeviceSession;
class EventThread;

// The send queue of the tool's end of the write pipe: the kernel doubles this
// figure, which lets one 4096-byte block wait for the printer and makes the next
// write wait until the printer has taken it, as on the wire. Smaller than the
// simulator's: the block on the wire stays in this queue until the printer has
// taken it (see PipeBridge).
inline constexpr int kUsbWritePipeSendBuffer = 4096;
// udev sets a new device's permissions a moment after it appears; until then
// an open is refused. Retried for this long after the device was first seen.
inline constexpr std::chrono::milliseconds kAccessSettleTime{1000};
inline constexpr std::chrono::milliseconds kAccessRetryPause{100};
// Another program may be letting go of the interface just now (a print queue
// finishing a job, the kernel driver still unbinding).
inline constexpr int kClaimAttempts = 5;
inline constexpr std::chrono::milliseconds kClaimRetryPause{50};

class UsbPrinterLibrary {
public:
    struct Options {
        ProblemReport::Sink report;   // default: standard error
        std::string tracePath;        // empty: no trace
        std::string printerLocation;  // "usb:1-3.2": only that printer matches; empty: all
        int cancelBoundMs = kCancelBoundMs;
    };

    explicit UsbPrinterLibrary(Options options);
    // Ends every pipe (the tool's ends then fail) and lets go of every device.
    ~UsbPrinterLibrary();
    UsbPrinterLibrary(const UsbPrinterLibrary&) = delete;
    UsbPrinterLibrary& operator=(const UsbPrinterLibrary&) = delete;

    // The entry points; results as the vendor interface defines them.
    int SetVendorId(std::uint16_t vendorId);
    int SetProductIds(const std::uint16_t* productIds, int count);
    int OpenControl(int deviceIndex);
    int OpenBulk(const char* pipeName, int deviceIndex);
    // The device as one line of JSON; none when there is no such device.
    std::optional<std::string> Describe(int deviceIndex);

    // Waits until every pipe whose tool end was closed has let go of its
    // device. True when none is left open within the limit.
    bool WaitUntilIdle(std::chrono::milliseconds limit);
    std::size_t openPipeCount();

private:
    using Key = std::pair<std::uint8_t, std::uint8_t>;  // bus, address
    struct Attempt;

    int OpenPipe(PipeRole role, int deviceIndex);
    // One try, under the lock; says when it may be worth another.
    Attempt TryOpenPipe(PipeRole role, int deviceIndex, int tries, std::unique_lock<std::mutex>& guard);
    // The device's session, opened when there is none yet; none, with failure
    // filled in, when it cannot be had.
    DeviceSession* SessionFor(libusb_device* device, const DeviceLocation& location, int deviceIndex, Attempt& failure);
    // False when the pipe is open already, or its predecessor would not let go.
    bool WaitForPredecessor(PipeRole role, libusb_device* device, const DeviceLocation& location,
                            std::unique_lock<std::mutex>& guard);
    int StartBridge(PipeRole role, DeviceSession& session, int deviceIndex);
    void NoteSeen(const MatchingDevices& devices);
    void PipeFinished(DeviceSession* session, bool bulk);
    void ReapFinishedBridges();
    static int LIBUSB_CALL DeviceLeft(libusb_context* context, libusb_device* device, libusb_hotplug_event event,
                                      void* self);

    ProblemReport problems_;
    TransferTrace trace_;
    std::string printerLocation_;
    int cancelBoundMs_;
    libusb_context* context_ = nullptr;
    UniqueFd stop_;
    DeviceDepartures departures_;
    std::optional<libusb_hotplug_callback_handle> hotplug_;
    std::unique_ptr<EventThread> events_;

    std::mutex lock_;
    std::condition_variable changed_;
    Selection selection_;
    std::map<Key, std::chrono::steady_clock::time_point> firstSeen_;
    std::vector<std::unique_ptr<DeviceSession>> sessions_;
    std::list<std::unique_ptr<PipeBridge>> bridges_;
};

}  // namespace korvel::usb
