/*
 * Entry points through which the tool opens printer pipes. Each open finds the device by its index
 * among the devices matching the selection now, shares one DeviceSession per device, and returns
 * one end of a socket pair whose other end a PipeBridge worker serves. lock_ guards the selection,
 * sessions, bridges and first-seen times. A worker that ends calls PipeFinished, which drops its
 * share of the session and signals changed_, the condition that opening and WaitUntilIdle wait on.
 * Finished bridges are taken out under the lock and joined outside it.
 */
#include "vendor/usb/UsbPrinterLibrary.h"

#include "vendor/usb/DeviceSession.h"
#include "vendor/usb/EventThread.h"
#include "vendor/usb/PrinterInterface.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>

namespace korvel::usb {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kAccessRetryPause{100};

// Only the two bulk pipe names map to a role; a null or unknown name gives none, so OpenBulk never
// opens a control pipe.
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

UsbPrinterLibrary::UsbPrinterLibrary(Options options)
    : problems_(std::move(options.report)), stop_(eventfd(0, EFD_CLOEXEC))
{
    // An empty path leaves the default trace, which is off.
    if (!options.tracePath.empty()) {
        trace_ = TransferTrace(options.tracePath);
    }
    // On failure context_ stays null and no event thread starts, so every later open returns -1
    // and SetVendorId returns 0.
    if (const int result = libusb_init(&context_); result != 0) {
        context_ = nullptr;
        problems_.ReportLibrary(std::string("libusb could not start (") + libusb_error_name(result) + ")");
        return;
    }
    events_ = std::make_unique<EventThread>(context_);
    trace_.Event(-1, "library started");
}

UsbPrinterLibrary::~UsbPrinterLibrary()
{
    const std::uint64_t one = 1;
    // Makes the stop eventfd readable, which every worker polls.
    [[maybe_unused]] const ssize_t put = ::write(stop_.get(), &one, sizeof one);
    // The workers take the lock to let go of their device, so they are joined without it.
    std::list<std::unique_ptr<PipeBridge>> bridges;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Swapped out under the lock and destroyed outside it, because each worker's PipeFinished
        // takes lock_; joining under it would deadlock.
        bridges.swap(bridges_);
    }
    // Destroying the bridges joins their workers, so all PipeFinished calls are over before the
    // sessions go.
    bridges.clear();
    // Sessions close their handles before the event thread stops and libusb_exit runs.
    sessions_.clear();
    events_.reset();
    if (context_ != nullptr) {
        libusb_exit(context_);
    }
}

int UsbPrinterLibrary::SetVendorId(std::uint16_t vendorId)
{
    std::lock_guard<std::mutex> guard(lock_);
    selection_.vendorId = vendorId;
    // The vendor is stored either way; 1 only tells that libusb started.
    return context_ != nullptr ? 1 : 0;
}

int UsbPrinterLibrary::SetProductIds(const std::uint16_t* productIds, int count)
{
    std::lock_guard<std::mutex> guard(lock_);
    selection_.productIds.clear();
    // The old list is cleared even when the new one is rejected.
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

int UsbPrinterLibrary::OpenPipe(PipeRole role, int deviceIndex)
{
    // Done before taking the lock, since it joins workers outside it.
    ReapFinishedBridges();
    if (context_ == nullptr || deviceIndex < 0) {
        return -1;
    }
    std::unique_lock<std::mutex> guard(lock_);
    const MatchingDevices devices(context_, selection_);
    // Recorded before the index check, so every enumerated device gets a first-seen time.
    NoteSeen(devices);
    const auto index = static_cast<std::size_t>(deviceIndex);
    if (index >= devices.size()) {
        return -1;
    }
    libusb_device* device = devices.device(index);
    if (role != PipeRole::Control) {
        // A bulk pipe waits up to kPredecessorWait for an unfinished bridge of the same role on
        // the same device; when the wait ends, either way, the open goes on. Control pipes do not
        // wait.
        changed_.wait_for(guard, kPredecessorWait, [&] {
            return std::none_of(bridges_.begin(), bridges_.end(), [&](const auto& bridge) {
                return bridge->device() == device && bridge->role() == role && !bridge->finished();
            });
        });
    }
    DeviceSession* session = SessionFor(device, devices.location(index), deviceIndex);
    if (session == nullptr) {
        return -1;
    }
    const bool bulk = role != PipeRole::Control;
    // The session goes only when no other pipe uses it, so a failed first open does not leave the
    // handle open.
    const auto dropIfUnused = [&] {
        if (session->idle()) {
            std::erase_if(sessions_, [&](const auto& held) { return held.get() == session; });
        }
    };
    if (const int result = session->AddPipe(bulk); result != 0) {
        problems_.Report(result == LIBUSB_ERROR_BUSY ? Problem::Busy : Problem::OpenFailed, session->location(),
                         libusb_error_name(result));
        dropIfUnused();
        return -1;
    }

    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        // Undoes the count taken above; this releases the claim when it was the only bulk pipe.
        session->RemovePipe(bulk);
        dropIfUnused();
        return -1;
    }
    UniqueFd toolEnd(ends[0]);
    UniqueFd libraryEnd(ends[1]);
    // Only the write pipe gets a small send buffer, so the tool's writes wait while the worker
    // keeps a datagram queued until the printer has taken it.
    if (role == PipeRole::Out) {
        const int size = kWritePipeSendBuffer;
        setsockopt(toolEnd.get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }

    BridgeSetup setup;
    setup.role = role;
    setup.libraryEnd = std::move(libraryEnd);
    setup.device = device;
    setup.handle = session->handle();
    setup.endpoint = role == PipeRole::Out ? session->interface().outEndpoint : session->interface().inEndpoint;
    setup.printer = deviceIndex;
    setup.stopFd = stop_.get();
    setup.trace = &trace_;
    // Runs on the worker thread. The raw session pointer is valid because the session stays in
    // sessions_ until its pipe count reaches zero, which needs this call.
    setup.finished = [this, session, bulk] { PipeFinished(session, bulk); };
    trace_.Event(deviceIndex, std::string("opened ") + PipeName(role) + " of " + session->location().Describe());
    bridges_.push_back(std::make_unique<PipeBridge>(std::move(setup)));
    // The caller owns the tool end from here; the worker closes the library end.
    return toolEnd.Release();
}

DeviceSession* UsbPrinterLibrary::SessionFor(libusb_device* device, const DeviceLocation& location, int deviceIndex)
{
    // One session per libusb device, shared by all its pipes.
    for (const auto& session : sessions_) {
        if (session->device() == device) {
            return session.get();
        }
    }
    const std::optional<PrinterInterface> interface = FindPrinterInterface(device);
    if (!interface) {
        problems_.Report(Problem::NoPrinterInterface, location);
        return nullptr;
    }
    // NoteSeen has just recorded this device, so a device first seen a moment ago is retried on
    // access errors until kAccessSettleTime has passed, while one seen long ago gets a single
    // attempt.
    const auto settled = firstSeen_[{location.bus, location.address}] + kAccessSettleTime;
    std::unique_ptr<DeviceSession> session;
    int result = DeviceSession::Open(device, location, *interface, deviceIndex, trace_, session);
    while (result == LIBUSB_ERROR_ACCESS && SteadyClock::now() < settled) {
        std::this_thread::sleep_for(kAccessRetryPause);
        result = DeviceSession::Open(device, location, *interface, deviceIndex, trace_, session);
    }
    if (result != 0) {
        // Access errors become PermissionDenied, busy becomes Busy, and anything else OpenFailed.
        problems_.Report(result == LIBUSB_ERROR_ACCESS ? Problem::PermissionDenied
                         : result == LIBUSB_ERROR_BUSY ? Problem::Busy
                                                       : Problem::OpenFailed,
                         location, libusb_error_name(result));
        return nullptr;
    }
    sessions_.push_back(std::move(session));
    return sessions_.back().get();
}

void UsbPrinterLibrary::NoteSeen(const MatchingDevices& devices)
{
    const auto now = SteadyClock::now();
    std::set<Key> present;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const Key key{devices.location(i).bus, devices.location(i).address};
        present.insert(key);
        // try_emplace keeps the earlier time for a device already known.
        firstSeen_.try_emplace(key, now);
    }
    // A device that went away and whose address comes back is a new device.
    std::erase_if(firstSeen_, [&](const auto& entry) { return present.count(entry.first) == 0; });
}

// Called by a worker after it has marked itself finished.
void UsbPrinterLibrary::PipeFinished(DeviceSession* session, bool bulk)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (session->RemovePipe(bulk)) {
        std::erase_if(sessions_, [&](const auto& held) { return held.get() == session; });
    }
    // Wakes an open waiting for this role's earlier bridge and any WaitUntilIdle.
    changed_.notify_all();
}

void UsbPrinterLibrary::ReapFinishedBridges()
{
    // cppcheck-suppress variableScope ; the bridges end after the lock is released
    std::list<std::unique_ptr<PipeBridge>> finished;
    {
        std::lock_guard<std::mutex> guard(lock_);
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

bool UsbPrinterLibrary::WaitUntilIdle(std::chrono::milliseconds limit)
{
    const auto deadline = SteadyClock::now() + limit;
    {
        std::unique_lock<std::mutex> guard(lock_);
        // Idle means no session left and every bridge finished; on timeout false is returned and
        // nothing is reaped.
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
    // A bridge that finishes between the reap and taking the lock is still counted.
    ReapFinishedBridges();
    std::lock_guard<std::mutex> guard(lock_);
    return bridges_.size();
}

}  // namespace korvel::usb
