/*
 * Runs the simulated printers of a PrinterBus behind the vendor library's entry points and the
 * PipeIo calls, all on a VirtualClock. Each bound entry point forwards to the active host. The
 * host opens pipes on the printer that the stored vendor and product ids select, and hands out
 * integer handles that map to the printer, pipe and session. Write and Read look up the handle,
 * pass the bytes to the printer, and move the clock on in slices while they wait. Hooks are marked
 * due as the bus records entries, and they run only between host calls.
 */
#include "sim/inprocess/InProcessPrinterHost.h"

#include "link/VendorUsbLibrary.h"
#include "platform/VirtualClock.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace korvel::sim {
namespace {

// The host the bound entry points reach; see the header.
InProcessPrinterHost* activeHost = nullptr;

// With no host bound, the id setters and the control call return 0 and the opens return -1,
// instead of reaching through a null host.
int HostSetVenderID(unsigned short vendorId)
{
    return activeHost != nullptr ? activeHost->SetVenderID(vendorId) : 0;
}

int HostSetProductID(const unsigned short* productIds, int count)
{
    return activeHost != nullptr ? activeHost->SetProductID(productIds, count) : 0;
}

int HostUsbOpenCont(int deviceIndex, int reserved)
{
    return activeHost != nullptr ? activeHost->UsbOpenCont(deviceIndex, reserved) : -1;
}

int HostUsbOpenBulk(const char* pipeName, int deviceIndex)
{
    return activeHost != nullptr ? activeHost->UsbOpenBulk(pipeName, deviceIndex) : -1;
}

int HostUsbDeviceIoControl(int, unsigned int, const void*, unsigned int, void*, unsigned int, unsigned int*)
{
    return activeHost != nullptr ? activeHost->UsbDeviceIoControl() : 0;
}

}  // namespace

InProcessPrinterHost::InProcessPrinterHost(VirtualClock& clock, FirmwareCatalogue catalogue)
    : clock_(clock), bus_(clock, std::move(catalogue))
{
    // The lambda keeps this, so every entry the bus records reaches NoteEntry for as long as the
    // bus, a member, lives.
    bus_.record().AddObserver([this](const TransferEntry& entry) { NoteEntry(entry); });
}

InProcessPrinterHost::~InProcessPrinterHost()
{
    // The active host is cleared only if it is still this one, so destroying an older host after
    // another was bound leaves the later binding in place.
    if (activeHost == this) {
        activeHost = nullptr;
    }
}

SimulatedPrinter& InProcessPrinterHost::AddPrinter(const PrinterScenario& scenario)
{
    return bus_.AddPrinter(scenario);
}

SimulatedPrinter& InProcessPrinterHost::printer(int index)
{
    SimulatedPrinter* found = bus_.printer(index);
    if (found == nullptr) {
        throw std::out_of_range("no simulated printer " + std::to_string(index));
    }
    return *found;
}

void InProcessPrinterHost::Bind(VendorUsbLibrary& library)
{
    // The entry points read activeHost at each call, so binding another host redirects them at
    // once.
    activeHost = this;
    library.SetVenderID = &HostSetVenderID;
    library.SetProductID = &HostSetProductID;
    library.UsbOpenCont = &HostUsbOpenCont;
    library.UsbOpenBulk = &HostUsbOpenBulk;
    library.UsbDeviceIoControl = &HostUsbDeviceIoControl;
}

void InProcessPrinterHost::When(Condition condition, Action action)
{
    // NoteEntry sets due, and RunDueHooks then removes the hook, so each action runs at most once.
    hooks_.push_back({std::move(condition), std::move(action), false});
}

void InProcessPrinterHost::AfterData(int printer, DataKind kind, std::uint64_t bytes, Action action)
{
    When(
        [printer, kind, bytes](const TransferEntry& entry) {
            // The test is >= because one transfer can jump past the threshold; with bytes 1000000,
            // an entry reporting 1000448 bytes still fires.
            return entry.printer == printer && entry.dataKind == kind && entry.dataBytes >= bytes;
        },
        std::move(action));
}

void InProcessPrinterHost::At(std::uint64_t timeMs, Action action)
{
    timedHooks_.push_back({timeMs, std::move(action)});
}

void InProcessPrinterHost::NoteEntry(const TransferEntry& entry)
{
    for (auto& hook : hooks_) {
        // This only marks the hook; the action waits until RunDueHooks, outside the bus's
        // recording.
        if (!hook.due && hook.condition(entry)) {
            hook.due = true;
        }
    }
}

void InProcessPrinterHost::RunDueHooks()
{
    // Actions may add hooks or record entries; take the due ones out first.
    std::vector<Action> due;
    for (auto it = hooks_.begin(); it != hooks_.end();) {
        if (it->due) {
            due.push_back(std::move(it->action));
            it = hooks_.erase(it);
        } else {
            ++it;
        }
    }
    const std::uint64_t now = bus_.record().NowMs();
    for (auto it = timedHooks_.begin(); it != timedHooks_.end();) {
        if (it->timeMs <= now) {
            due.push_back(std::move(it->action));
            it = timedHooks_.erase(it);
        } else {
            ++it;
        }
    }
    // Condition hooks run first, in the order they were added, then timed hooks. A hook that an
    // action adds here runs no sooner than a later host call.
    for (const auto& action : due) {
        action();
    }
}

void InProcessPrinterHost::HostError(const std::string& text)
{
    // No printer is set on the entry, and the text serves as both summary and protocol error.
    TransferEntry entry;
    entry.summary = text;
    entry.protocolError = text;
    bus_.record().Add(std::move(entry));
}

int InProcessPrinterHost::SetVenderID(unsigned short vendorId)
{
    RunDueHooks();
    // The id is only stored; OpenOn hands the vendor and product ids to the bus's Find at each
    // open.
    vendorId_ = vendorId;
    return 1;
}

int InProcessPrinterHost::SetProductID(const unsigned short* productIds, int count)
{
    RunDueHooks();
    productIds_.clear();
    // A null list, or a count of zero or less, leaves an empty list without reading the pointer.
    if (productIds != nullptr && count > 0) {
        productIds_.assign(productIds, productIds + count);
    }
    return 1;
}

int InProcessPrinterHost::UsbOpenCont(int deviceIndex, int /*reserved*/)
{
    return OpenOn(PipeKind::Control, deviceIndex);
}

int InProcessPrinterHost::UsbOpenBulk(const char* pipeName, int deviceIndex)
{
    // A null name is looked up as an empty string and reported as (null). An unknown name fails
    // before OpenOn, so no hooks run.
    const auto pipe = BulkPipeOfName(pipeName != nullptr ? pipeName : "");
    if (!pipe) {
        HostError("open of unknown pipe \"" + std::string(pipeName != nullptr ? pipeName : "(null)") + "\"");
        return -1;
    }
    return OpenOn(*pipe, deviceIndex);
}

int InProcessPrinterHost::UsbDeviceIoControl()
{
    HostError("UsbDeviceIoControl called; the printer has no use for it");
    return 0;
}

int InProcessPrinterHost::OpenOn(PipeKind pipe, int deviceIndex)
{
    RunDueHooks();
    // If no printer matches, or the printer refuses the pipe, the result is -1 with no recorded
    // error.
    SimulatedPrinter* printer = bus_.Find(vendorId_, productIds_, deviceIndex);
    if (printer == nullptr) {
        return -1;
    }
    const auto session = printer->Open(pipe);
    if (!session) {
        return -1;
    }
    // Handles only count up and are never reused, so a closed handle stays unknown to Lookup.
    const int handle = nextHandle_++;
    handles_[handle] = {printer, pipe, *session};
    return handle;
}

InProcessPrinterHost::OpenPipe* InProcessPrinterHost::Lookup(int handle, const char* operation)
{
    const auto found = handles_.find(handle);
    if (found == handles_.end()) {
        HostError(std::string(operation) + " on handle " + std::to_string(handle) + ", which is not open");
        return nullptr;
    }
    return &found->second;
}

bool InProcessPrinterHost::RefusedAsHalted(const OpenPipe& open, const char* operation)
{
    if (!open.halted) {
        return false;
    }
    bus_.record().AddEvent(open.printer->index(),
                           std::string(operation) + " on " + PipeName(open.pipe) + " failed at once: the pipe halted");
    return true;
}

std::uint32_t InProcessPrinterHost::LinkTime(const SimulatedPrinter& printer, std::size_t size)
{
    const std::uint32_t rate = printer.scenario().linkRate;
    if (rate == 0) {
        return 0;
    }
    // The remainder carries into the printer's next write so rounding loses no time. At 3000 bytes
    // per second, three 1000-byte writes take 333, 333 and 334 ms.
    std::uint64_t& remainder = linkRemainder_[printer.index()];
    const std::uint64_t total = static_cast<std::uint64_t>(size) * 1000U + remainder;
    remainder = total % rate;
    return static_cast<std::uint32_t>(total / rate);
}

bool InProcessPrinterHost::WaitSliced(std::uint32_t ms, const OpenPipe& open, const WhileWaiting& whileWaiting)
{
    std::uint32_t left = ms;
    while (left > 0) {
        // With a slice limit of 100, a 250 ms wait advances 100, 100, then 50. A wait of 0 returns
        // true without checking the printer.
        const std::uint32_t slice = std::min(left, kTransferSliceMs);
        clock_.Advance(slice);
        left -= slice;
        if (whileWaiting) {
            whileWaiting();
        }
        // A printer that goes away ends the wait at once, as its socket would.
        if (!open.printer->IsCurrent(open.session)) {
            return false;
        }
    }
    return true;
}

long InProcessPrinterHost::Write(int handle, const void* data, std::size_t size, std::uint32_t timeoutMs,
                                 const WhileWaiting& whileWaiting)
{
    // Hooks that came due earlier run before the lookup, so an action such as an unplug already
    // affects this transfer.
    RunDueHooks();
    OpenPipe* found = Lookup(handle, "write");
    if (found == nullptr) {
        return -1;
    }
    if (RefusedAsHalted(*found, "write")) {
        RunDueHooks();
        return -1;
    }
    // A copy: what runs between the slices may close the handle.
    const OpenPipe open = *found;
    SimulatedPrinter& printer = *open.printer;
    // A session that is no longer current fails at once, with no time spent.
    if (!printer.IsCurrent(open.session)) {
        return -1;
    }
    if (open.pipe == PipeKind::Write) {
        // Only writes on the Write pipe take link time; control writes reach the printer without
        // moving the clock.
        const std::uint32_t linkTime = LinkTime(printer, size);
        // A write too slow for its limit uses up the whole limit and never reaches the printer.
        // The note is recorded only if the printer was still there at the end.
        if (linkTime > timeoutMs) {
            if (WaitSliced(timeoutMs, open, whileWaiting)) {
                bus_.record().AddEvent(printer.index(), "a write of " + std::to_string(size)
                                                            + " bytes did not get through the link in time");
            }
            RunDueHooks();
            return -1;
        }
        if (!WaitSliced(linkTime, open, whileWaiting)) {
            RunDueHooks();
            return -1;
        }
    }
    const auto outcome = printer.Write(open.session, open.pipe, static_cast<const std::uint8_t*>(data), size);
    if (outcome == WriteOutcome::NotAccepted) {
        WaitSliced(timeoutMs, open, whileWaiting);
    } else if (outcome == WriteOutcome::Stalled) {
        // The USB library closes a pipe whose endpoint stalled; the handle stays
        // the caller's to close, but nothing gets through it any more.
        if (const auto halted = handles_.find(handle); halted != handles_.end()) {
            // The handle is looked up again rather than through found, because the waits above may
            // have closed it; a handle closed meanwhile is just not marked.
            halted->second.halted = true;
        }
    }
    RunDueHooks();
    // Only Accepted returns the byte count; NotAccepted and Stalled both give -1.
    return outcome == WriteOutcome::Accepted ? static_cast<long>(size) : -1;
}

long InProcessPrinterHost::Read(int handle, void* buffer, std::size_t size, std::uint32_t timeoutMs,
                                const WhileWaiting& whileWaiting)
{
    RunDueHooks();
    OpenPipe* found = Lookup(handle, "read");
    if (found == nullptr) {
        return -1;
    }
    if (RefusedAsHalted(*found, "read")) {
        RunDueHooks();
        return -1;
    }
    const OpenPipe open = *found;
    ReadResult result = open.printer->Read(open.session, open.pipe, size);
    long moved = -1;
    if (result.outcome == ReadResult::Outcome::Reply) {
        if (!result.bytes.empty()) {
            // A Reply of zero bytes returns 0, a read that succeeded with nothing.
            std::memcpy(buffer, result.bytes.data(), result.bytes.size());
        }
        moved = static_cast<long>(result.bytes.size());
    } else if (result.outcome == ReadResult::Outcome::Nothing) {
        // With nothing to answer, the read costs the full time limit; any other outcome fails at
        // once with -1.
        WaitSliced(timeoutMs, open, whileWaiting);
    }
    RunDueHooks();
    return moved;
}

void InProcessPrinterHost::Close(int handle)
{
    // The halted mark goes away with the handle. A second close of the same handle is recorded as
    // a host error.
    if (handles_.erase(handle) == 0) {
        HostError("close of handle " + std::to_string(handle) + ", which is not open");
    }
}

}  // namespace korvel::sim
