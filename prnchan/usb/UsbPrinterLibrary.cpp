/*
 * Implements the vendor entry points for USB printers. Each open enumerates the matching devices
 * again and takes the one at the given index. It shares one DeviceSession per device among that
 * device's pipes. It then starts a PipeBridge that moves data between a socket pair and the
 * device, and hands the tool one end. The selection, sessions, bridges and first-seen times are
 * guarded by lock_. changed_ is notified whenever a pipe finishes. Bridges are destroyed only
 * outside the lock, because a finishing bridge takes it.
 */
#include "prnchan/usb/UsbPrinterLibrary.h"

#include "prnchan/usb/DeviceDescription.h"
#include "prnchan/usb/DeviceSession.h"
#include "prnchan/usb/EventThread.h"
#include "prnchan/usb/PrinterInterface.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>

namespace korvel::usb {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Maps the name passed to UsbOpenBulk onto the OUT or IN role. A null or unknown name gives none,
// and OpenBulk then returns -1.
std::optional<PipeRole> BulkRole(const char* pipeName)
{
    if (pipeName == nullptr) {
        return std::nullopt;
    }
    if (std::strcmp(pipeName, PipeName(PipeRole::Out)) == 0) {
        return PipeRole::Out;
    }
    if (std::strcmp(pipeName, PipeName(PipeRole::In)) == 0) {
        return PipeRole::In;
    }
    return std::nullopt;
}

}  // namespace

struct UsbPrinterLibrary::Attempt {
    // The default, -1 without retryAfter, is a final failure that OpenPipe returns as it stands.
    int fd = -1;
    // Set when the failure may pass: the caller tries again after this pause,
    // without the lock.
    std::optional<std::chrono::milliseconds> retryAfter;
};

UsbPrinterLibrary::UsbPrinterLibrary(Options options)
    : problems_(std::move(options.report)),
      printerLocation_(std::move(options.printerLocation)),
      cancelBoundMs_(options.cancelBoundMs),
      stop_(eventfd(0, EFD_CLOEXEC))
{
    if (!options.tracePath.empty()) {
        std::string why;
        trace_ = TransferTrace::Open(options.tracePath, why);
        if (!trace_.enabled()) {
            problems_.ReportLibrary("no USB trace is written to " + options.tracePath + ": " + why);
        }
    }
    selection_.location = printerLocation_;
    if (const int result = libusb_init(&context_); result != 0) {
        // With context_ left null the library stays loaded but unusable: SetVendorId returns 0,
        // and OpenPipe and Describe fail at once.
        context_ = nullptr;
        problems_.ReportLibrary(std::string("USB printers cannot be reached: libusb could not start (")
                                + libusb_error_name(result) + ")");
        return;
    }
    // Only departures are watched. The callback hands each one to departures_, which every session
    // is given when it opens.
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0) {
        libusb_hotplug_callback_handle handle = 0;
        if (libusb_hotplug_register_callback(context_, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, 0, LIBUSB_HOTPLUG_MATCH_ANY,
                                             LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                             &UsbPrinterLibrary::DeviceLeft, this, &handle)
            == LIBUSB_SUCCESS) {
            hotplug_ = handle;
        }
    }
    if (!hotplug_) {
        trace_.Event(-1, "departures from the bus cannot be watched; an idle pipe notices them at its next transfer");
    }
    // The callback receives a libusb error, traces it and reports it. ReportLibrary tells each
    // distinct text once.
    events_ = std::make_unique<EventThread>(context_, [this](int error) {
        trace_.Event(-1, std::string("USB event handling failed: ") + libusb_error_name(error));
        problems_.ReportLibrary(std::string("USB event handling fails (") + libusb_error_name(error)
                                + "); transfers with printers may fail");
    });
    trace_.Event(-1, "library started");
}

UsbPrinterLibrary::~UsbPrinterLibrary()
{
    // Makes stop_ readable for the bridges, which were each given it as stopFd.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = ::write(stop_.get(), &one, sizeof one);
    // The workers take the lock to let go of their device, so they are joined without it.
    std::list<std::unique_ptr<PipeBridge>> bridges;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        bridges.swap(bridges_);
    }
    // Destroying the bridges ends their workers. Sessions go after them because each bridge uses
    // its session's handle. The hotplug callback, the event thread and the context go last.
    bridges.clear();
    sessions_.clear();
    if (hotplug_) {
        libusb_hotplug_deregister_callback(context_, *hotplug_);
    }
    events_.reset();
    if (context_ != nullptr) {
        libusb_exit(context_);
    }
}

int UsbPrinterLibrary::SetVendorId(std::uint16_t vendorId)
{
    const std::lock_guard<std::mutex> guard(lock_);
    selection_.vendorId = vendorId;
    // The id is kept even without libusb, but 0 tells the caller that printers cannot be reached.
    return context_ != nullptr ? 1 : 0;
}

int UsbPrinterLibrary::SetProductIds(const std::uint16_t* productIds, int count)
{
    const std::lock_guard<std::mutex> guard(lock_);
    // Cleared first, so a null list or a count of zero or less leaves no product ids and returns
    // 0.
    selection_.productIds.clear();
    if (productIds == nullptr || count <= 0) {
        return 0;
    }
    selection_.productIds.assign(productIds, productIds + count);
    return 1;
}

int UsbPrinterLibrary::OpenControl(int deviceIndex)
{
    return OpenPipe(PipeRole::Control, deviceIndex);
}

int UsbPrinterLibrary::OpenBulk(const char* pipeName, int deviceIndex)
{
    const std::optional<PipeRole> role = BulkRole(pipeName);
    return role ? OpenPipe(*role, deviceIndex) : -1;
}

std::optional<std::string> UsbPrinterLibrary::Describe(int deviceIndex)
{
    if (context_ == nullptr || deviceIndex < 0) {
        return std::nullopt;
    }
    const std::lock_guard<std::mutex> guard(lock_);
    const MatchingDevices devices(context_, selection_);
    const auto index = static_cast<std::size_t>(deviceIndex);
    if (index >= devices.size()) {
        return std::nullopt;
    }
    libusb_device* device = devices.device(index);
    const bool openHere =
        std::any_of(sessions_.begin(), sessions_.end(), [&](const auto& held) { return held->device() == device; });
    return DescribeDevice(device, devices.location(index), openHere);
}

int UsbPrinterLibrary::OpenPipe(PipeRole role, int deviceIndex)
{
    // Reaped before the lock is taken, since destroying a bridge waits for its worker.
    ReapFinishedBridges();
    if (context_ == nullptr || deviceIndex < 0) {
        return -1;
    }
    // Each try takes the lock afresh and enumerates again, and the pause runs without the lock. A
    // busy claim gets kClaimAttempts tries: tries 0 to 3 pause 50 ms each, and the fifth reports
    // Busy. Refused access is retried every 100 ms until a second after the device was first seen.
    for (int tries = 0;; ++tries) {
        std::unique_lock<std::mutex> guard(lock_);
        const Attempt attempt = TryOpenPipe(role, deviceIndex, tries, guard);
        guard.unlock();
        if (!attempt.retryAfter) {
            return attempt.fd;
        }
        std::this_thread::sleep_for(*attempt.retryAfter);
    }
}

UsbPrinterLibrary::Attempt UsbPrinterLibrary::TryOpenPipe(PipeRole role, int deviceIndex, int tries,
                                                          std::unique_lock<std::mutex>& guard)
{
    // The index counts the devices matching now, so a printer plugged in or pulled out between
    // calls shifts which device an index names.
    const MatchingDevices devices(context_, selection_);
    NoteSeen(devices);
    const auto index = static_cast<std::size_t>(deviceIndex);
    if (index >= devices.size()) {
        return {};
    }
    libusb_device* device = devices.device(index);
    const DeviceLocation& location = devices.location(index);
    const bool bulk = role != PipeRole::Control;
    // Only bulk pipes wait for a predecessor of the same role on the same device; control opens
    // never do.
    if (bulk && !WaitForPredecessor(role, device, location, guard)) {
        return {};
    }

    Attempt failure;
    DeviceSession* session = SessionFor(device, location, deviceIndex, failure);
    if (session == nullptr) {
        return failure;
    }

    // Drops the session when it reports idle after this pipe failed, so a device opened only for
    // this attempt is not kept.
    const auto dropIfUnused = [&] {
        if (session->idle()) {
            std::erase_if(sessions_, [&](const auto& kept) { return kept.get() == session; });
        }
    };
    if (const int result = session->AddPipe(bulk); result != 0) {
        dropIfUnused();
        // Only a busy claim is retried. The session has already been dropped if it was unused, so
        // the next try opens the device afresh.
        if (result == LIBUSB_ERROR_BUSY && tries + 1 < kClaimAttempts) {
            return {-1, kClaimRetryPause};
        }
        problems_.Report(result == LIBUSB_ERROR_BUSY ? Problem::Busy : Problem::OpenFailed, location,
                         libusb_error_name(result));
        return {};
    }
    const int fd = StartBridge(role, *session, deviceIndex);
    // RemovePipe takes back the pipe AddPipe counted before the session is checked for removal.
    if (fd < 0 && session->RemovePipe(bulk)) {
        dropIfUnused();
    }
    return {fd, std::nullopt};
}

DeviceSession* UsbPrinterLibrary::SessionFor(libusb_device* device, const DeviceLocation& location, int deviceIndex,
                                             Attempt& failure)
{
    // One session per device, shared by all its pipes; the printer interface is searched for only
    // when the first pipe opens the device.
    const auto held = std::find_if(sessions_.begin(), sessions_.end(),
                                   [&](const auto& session) { return session->device() == device; });
    if (held != sessions_.end()) {
        return held->get();
    }
    const InterfaceSearch search = FindPrinterInterface(device);
    if (!search.found) {
        problems_.Report(search.oneWayOnly ? Problem::OneWayOnly : Problem::NoPrinterInterface, location);
        return nullptr;
    }
    std::unique_ptr<DeviceSession> opened;
    const int result = DeviceSession::Open(device, location, *search.found, deviceIndex, trace_, departures_, opened);
    // Refused access within kAccessSettleTime of the device first being seen sets retryAfter and
    // reports nothing. For example, a device seen at t and refused at t+300 ms is retried after
    // 100 ms; one refused at t+1000 ms or later is reported as PermissionDenied.
    if (result == LIBUSB_ERROR_ACCESS
        && SteadyClock::now() < firstSeen_[{location.bus, location.address}] + kAccessSettleTime) {
        failure.retryAfter = kAccessRetryPause;
        return nullptr;
    }
    if (result != 0) {
        problems_.Report(result == LIBUSB_ERROR_ACCESS ? Problem::PermissionDenied
                         : result == LIBUSB_ERROR_BUSY ? Problem::Busy
                                                       : Problem::OpenFailed,
                         location, libusb_error_name(result));
        return nullptr;
    }
    sessions_.push_back(std::move(opened));
    return sessions_.back().get();
}

bool UsbPrinterLibrary::WaitForPredecessor(PipeRole role, libusb_device* device, const DeviceLocation& location,
                                           std::unique_lock<std::mutex>& guard)
{
    const auto working = [&] {
        return std::find_if(bridges_.begin(), bridges_.end(), [&](const auto& bridge) {
            return bridge->device() == device && bridge->role() == role && !bridge->finished();
        });
    };
    // A predecessor is a bridge on the same device and role whose worker has not finished.
    const auto before = working();
    if (before == bridges_.end()) {
        return true;
    }
    // Two readers would compete for the printer's replies, two writers mix their data.
    if ((*before)->ToolHoldsItsEnd()) {
        problems_.Report(Problem::PipeInUse, location, PipeName(role));
        return false;
    }
    // Closed by the tool, and still giving back its last transfer.
    const auto limit = std::chrono::milliseconds(kHangupDrainMs + cancelBoundMs_ + 500);
    // The wait releases the lock and rechecks each time PipeFinished notifies. It allows the
    // hang-up drain and the cancel bound, plus 500 ms.
    if (!changed_.wait_for(guard, limit, [&] { return working() == bridges_.end(); })) {
        problems_.Report(Problem::PipeClosing, location, PipeName(role));
        return false;
    }
    return true;
}

int UsbPrinterLibrary::StartBridge(PipeRole role, DeviceSession& session, int deviceIndex)
{
    int ends[2] = {-1, -1};
    // SOCK_SEQPACKET keeps each write as one message. On any failure below, UniqueFd closes both
    // ends and -1 goes back, so TryOpenPipe takes the pipe back.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        return -1;
    }
    UniqueFd toolEnd(ends[0]);
    UniqueFd libraryEnd(ends[1]);
    // Tells the tool's zero-length writes from its hang-up (see PipeBridge).
    const int one = 1;
    if (setsockopt(libraryEnd.get(), SOL_SOCKET, SO_PASSCRED, &one, sizeof one) != 0) {
        return -1;
    }
    if (role == PipeRole::Out) {
        const int size = kUsbWritePipeSendBuffer;
        setsockopt(toolEnd.get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }

    BridgeSetup setup;
    setup.role = role;
    setup.libraryEnd = std::move(libraryEnd);
    setup.device = session.device();
    setup.handle = session.handle();
    setup.endpoint = role == PipeRole::Out ? session.interface().out.address : session.interface().in.address;
    setup.printer = deviceIndex;
    setup.stopFd = stop_.get();
    setup.goneFd = session.goneFd();
    setup.cancelBoundMs = cancelBoundMs_;
    setup.trace = &trace_;
    setup.stranded = &session.stranded();
    // PipeFinished takes lock_, so this callback must run on a thread that does not hold it.
    setup.finished = [this, held = &session, bulk = role != PipeRole::Control] { PipeFinished(held, bulk); };
    trace_.Event(deviceIndex, std::string("opened ") + PipeName(role) + " of " + session.location().Describe());
    bridges_.push_back(std::make_unique<PipeBridge>(std::move(setup)));
    // Release gives the tool's descriptor to the caller; the bridge owns the library's end.
    return toolEnd.Release();
}

void UsbPrinterLibrary::NoteSeen(const MatchingDevices& devices)
{
    const auto now = SteadyClock::now();
    std::set<Key> present;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const Key key{devices.location(i).bus, devices.location(i).address};
        present.insert(key);
        // try_emplace keeps the time a device was first seen across repeated enumerations.
        firstSeen_.try_emplace(key, now);
    }
    // A device that went away and whose address comes back is a new device.
    std::erase_if(firstSeen_, [&](const auto& entry) { return present.count(entry.first) == 0; });
}

void UsbPrinterLibrary::PipeFinished(DeviceSession* session, bool bulk)
{
    const std::lock_guard<std::mutex> guard(lock_);
    // A true result means the session's last pipe has gone, so the session itself is destroyed.
    if (session->RemovePipe(bulk)) {
        std::erase_if(sessions_, [&](const auto& held) { return held.get() == session; });
    }
    // Wakes opens waiting in WaitForPredecessor and callers of WaitUntilIdle, which then recheck
    // their conditions.
    changed_.notify_all();
}

void UsbPrinterLibrary::ReapFinishedBridges()
{
    // cppcheck-suppress variableScope ; the bridges end after the lock is released
    std::list<std::unique_ptr<PipeBridge>> finished;
    {
        // Moves finished bridges out under the lock; bridges still working stay in bridges_.
        const std::lock_guard<std::mutex> guard(lock_);
        for (auto it = bridges_.begin(); it != bridges_.end();) {
            if ((*it)->finished()) {
                finished.push_back(std::move(*it));
                it = bridges_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined outside the lock; a finished worker only has to return.
}

int LIBUSB_CALL UsbPrinterLibrary::DeviceLeft(libusb_context* /*context*/, libusb_device* device,
                                              libusb_hotplug_event /*event*/, void* self)
{
    // Called by libusb during event handling; it only hands the device to departures_ and never
    // takes lock_.
    static_cast<UsbPrinterLibrary*>(self)->departures_.Left(device);
    return 0;  // stay registered
}

bool UsbPrinterLibrary::WaitUntilIdle(std::chrono::milliseconds limit)
{
    const auto deadline = SteadyClock::now() + limit;
    {
        std::unique_lock<std::mutex> guard(lock_);
        // Idle needs no session left and every bridge finished. A bridge whose tool end is still
        // open keeps the library from being idle until the limit passes.
        const bool idle = changed_.wait_until(guard, deadline, [this] {
            return sessions_.empty()
                   && std::all_of(bridges_.begin(), bridges_.end(), [](const auto& b) { return b->finished(); });
        });
        if (!idle) {
            return false;
        }
    }
    ReapFinishedBridges();
    return true;
}

std::size_t UsbPrinterLibrary::openPipeCount()
{
    // The count is taken after reaping, so it may include bridges that finished since the reap.
    ReapFinishedBridges();
    const std::lock_guard<std::mutex> guard(lock_);
    return bridges_.size();
}

}  // namespace korvel::usb
