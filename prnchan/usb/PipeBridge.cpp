#include "prnchan/usb/PipeBridge.h"

#include "link/PrinterProtocol.h"
#include "prnchan/usb/BulkTransfer.h"
#include "prnchan/usb/TransferTrace.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>

namespace korvel::usb {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Larger than any datagram the tool's end can send (its send buffer is smaller),
// so a write is never cut.
constexpr std::size_t kLargestWrite = std::size_t{64} * 1024;
// Replies are a few dozen bytes; a multiple of every packet size ends a read
// at the printer's short packet.
constexpr std::size_t kReadTransferSize = 4096;

int MsUntil(SteadyClock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

enum class Received { Datagram, HungUp, NothingYet, Failed };

// One datagram of the tool's, or the tool's hang-up. Both can read as 0 bytes:
// a zero-length write is a datagram of its own. Only a datagram carries the
// sender's credentials (the library's end has SO_PASSCRED), which tells them apart.
// NOLINTNEXTLINE(readability-non-const-parameter): recvmsg writes the buffer through the iovec
Received ReceiveFromTool(int fd, std::uint8_t* buffer, std::size_t capacity, int flags, std::size_t& size)
{
    iovec data{buffer, capacity};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(fd, &message, flags | MSG_DONTWAIT);
    if (n < 0) {
        return errno == EAGAIN || errno == EINTR ? Received::NothingYet : Received::Failed;
    }
    size = static_cast<std::size_t>(n);
    return n == 0 && message.msg_controllen == 0 ? Received::HungUp : Received::Datagram;
}

std::string Hex(std::uint8_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

}  // namespace

struct PipeBridge::Completion {
    BulkTransfer::Result result;
    Wake wake = Wake::Completed;
};

const char* PipeName(PipeRole role)
{
    switch (role) {
    case PipeRole::Out:
        return protocol::kWritePipeName;
    case PipeRole::In:
        return protocol::kReadPipeName;
    case PipeRole::Control:
        break;
    }
    return "CONTROL";
}

PipeBridge::PipeBridge(BridgeSetup setup) : setup_(std::move(setup)), worker_([this] { Run(); })
{}

PipeBridge::~PipeBridge()
{
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool PipeBridge::ToolHoldsItsEnd()
{
    const std::lock_guard<std::mutex> guard(endLock_);
    if (!setup_.libraryEnd.valid()) {
        return false;
    }
    pollfd end{setup_.libraryEnd.get(), 0, 0};
    return poll(&end, 1, 0) == 0;
}

void PipeBridge::CloseLibraryEnd()
{
    const std::lock_guard<std::mutex> guard(endLock_);
    setup_.libraryEnd.Reset();
}

void PipeBridge::Run()
{
    std::string why;
    switch (setup_.role) {
    case PipeRole::Control:
        why = RunControl();
        break;
    case PipeRole::Out:
        why = RunOut();
        break;
    case PipeRole::In:
        why = RunIn();
        break;
    }
    // Closing our end first: a tool still writing or reading fails at once.
    CloseLibraryEnd();
    if (setup_.trace != nullptr) {
        setup_.trace->Event(setup_.printer, std::string("closed ") + PipeName(setup_.role) + ": " + why);
    }
    // Marked before the library is told, so that whoever it wakes sees this worker done.
    finished_.store(true);
    if (setup_.finished) {
        setup_.finished();
    }
}

std::string PipeBridge::WaitForTool(short events)
{
    for (;;) {
        pollfd fds[3] = {{setup_.libraryEnd.get(), events, 0}, {setup_.stopFd, POLLIN, 0}, {setup_.goneFd, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::string("poll failed: ") + std::strerror(errno);
        }
        if (fds[1].revents != 0) {
            return "library stopped";
        }
        if (fds[2].revents != 0) {
            return "the printer left the bus";
        }
        return "";
    }
}

std::string PipeBridge::RunControl()
{
    // The control pipe carries no transfers; it only keeps the device open.
    std::uint8_t discard[256];
    for (;;) {
        if (std::string end = WaitForTool(POLLIN); !end.empty()) {
            return end;
        }
        std::size_t size = 0;
        switch (ReceiveFromTool(setup_.libraryEnd.get(), discard, sizeof discard, 0, size)) {
        case Received::HungUp:
            return "closed by the tool";
        case Received::Failed:
            return "socket error";
        case Received::Datagram:
        case Received::NothingYet:
            break;
        }
    }
}

std::string PipeBridge::RunOut()
{
    BulkTransfer transfer(setup_.handle, setup_.endpoint, kLargestWrite, *setup_.stranded);
    if (!transfer.valid()) {
        return "out of resources";
    }
    for (;;) {
        std::size_t size = 0;
        if (std::string end = PeekWrite(transfer, size); !end.empty()) {
            return end;
        }
        if (std::string end = Send(transfer, size); !end.empty()) {
            return end;
        }
    }
}

std::string PipeBridge::PeekWrite(BulkTransfer& transfer, std::size_t& size)
{
    for (;;) {
        if (std::string end = WaitForTool(POLLIN); !end.empty()) {
            return end;
        }
        // Queued datagrams are read even after the tool has closed its end:
        // they were written, so they are delivered. Each one stays on the socket
        // until the printer has taken it, so that it still counts against the
        // tool's small send queue: the tool's next write waits for the printer.
        switch (ReceiveFromTool(setup_.libraryEnd.get(), transfer.data(), transfer.capacity(), MSG_PEEK | MSG_TRUNC,
                                size)) {
        case Received::Datagram:
            return size > transfer.capacity() ? "a write larger than one transfer" : "";
        case Received::HungUp:
            return "closed by the tool";
        case Received::Failed:
            return "socket error";
        case Received::NothingYet:
            break;
        }
    }
}

std::string PipeBridge::Send(BulkTransfer& transfer, std::size_t size)
{
    if (setup_.trace != nullptr) {
        setup_.trace->Transfer(setup_.printer, PipeName(setup_.role), transfer.data(), size);
    }
    if (const int error = transfer.Submit(size, kWriteTransferTimeoutMs); error != 0) {
        return std::string("not sent: ") + libusb_error_name(error);
    }
    const Completion done = Await(transfer, kHangupDrainMs);
    if (done.wake != Wake::Completed) {
        return WhyWoken(done.wake, "closed by the tool, printer not taking data");
    }
    if (done.result.status != LIBUSB_TRANSFER_COMPLETED) {
        return Failed("write", done.result.status);
    }
    if (done.result.length != size) {
        return "write cut short";
    }
    // Takes the whole datagram off the socket, an empty one too.
    std::uint8_t first = 0;
    recv(setup_.libraryEnd.get(), &first, sizeof first, MSG_DONTWAIT);
    return "";
}

std::string PipeBridge::RunIn()
{
    BulkTransfer transfer(setup_.handle, setup_.endpoint, kReadTransferSize, *setup_.stranded);
    if (!transfer.valid()) {
        return "out of resources";
    }
    for (;;) {
        // Always one read waiting, as the printer may answer at any moment.
        if (const int error = transfer.Submit(transfer.capacity(), 0); error != 0) {
            return std::string("cannot read: ") + libusb_error_name(error);
        }
        const Completion done = Await(transfer, 0);
        if (done.wake != Wake::Completed) {
            return WhyWoken(done.wake, "closed by the tool");
        }
        if (done.result.status != LIBUSB_TRANSFER_COMPLETED) {
            return Failed("read", done.result.status);
        }
        if (done.result.length == 0) {
            continue;
        }
        if (setup_.trace != nullptr) {
            setup_.trace->Transfer(setup_.printer, PipeName(setup_.role), transfer.data(), done.result.length);
        }
        if (std::string end = PassOn(transfer.data(), done.result.length); !end.empty()) {
            return end;
        }
    }
}

std::string PipeBridge::WhyWoken(Wake wake, const char* hungUp)
{
    switch (wake) {
    case Wake::Completed:
        return "";
    case Wake::ToolHungUp:
        return hungUp;
    case Wake::LibraryStopped:
        return "library stopped";
    case Wake::DeviceGone:
        return "the printer left the bus";
    case Wake::PollFailed:
        return "poll failed";
    }
    return "";
}

std::string PipeBridge::Failed(const char* what, libusb_transfer_status status)
{
    std::string why = std::string(what) + " failed: " + TransferStatusName(status);
    if (status == LIBUSB_TRANSFER_STALL) {
        // A halted endpoint stays halted, for every later pipe too, until cleared.
        const int result = libusb_clear_halt(setup_.handle, setup_.endpoint);
        why += ", halt of endpoint " + Hex(setup_.endpoint)
               + " cleared: " + (result == 0 ? std::string("done") : libusb_error_name(result));
    }
    return why;
}

std::string PipeBridge::PassOn(const std::uint8_t* reply, std::size_t length)
{
    for (;;) {
        if (send(setup_.libraryEnd.get(), reply, length, MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) {
            return "";
        }
        if (errno != EAGAIN && errno != EINTR) {
            return "closed by the tool";
        }
        // The tool has not read the earlier replies yet. A printer that has
        // left meanwhile does not take back what it already said.
        pollfd fds[2] = {{setup_.libraryEnd.get(), POLLOUT, 0}, {setup_.stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            return "poll failed";
        }
        if (fds[1].revents != 0) {
            return "library stopped";
        }
        if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) {
            return "closed by the tool";
        }
    }
}

PipeBridge::Completion PipeBridge::Await(BulkTransfer& transfer, int hangupGraceMs)
{
    const Wake wake = WaitForCompletion(transfer, hangupGraceMs);
    if (wake == Wake::Completed) {
        return {transfer.Collect(), Wake::Completed};
    }
    transfer.Cancel();
    const auto bound = SteadyClock::now() + std::chrono::milliseconds(setup_.cancelBoundMs);
    pollfd completion{transfer.completionFd(), POLLIN, 0};
    while (poll(&completion, 1, MsUntil(bound)) < 0 && errno == EINTR) {}
    if (completion.revents == 0) {
        // The transfer stays libusb's: its memory and descriptor live on until
        // it comes back, or until the device is closed.
        if (setup_.trace != nullptr) {
            setup_.trace->Event(setup_.printer, std::string(PipeName(setup_.role)) + ": a cancelled transfer was not "
                                                    "given back within " + std::to_string(setup_.cancelBoundMs)
                                                    + " ms; left to libusb");
        }
        return {{LIBUSB_TRANSFER_ERROR, 0}, wake};
    }
    return {transfer.Collect(), wake};
}

PipeBridge::Wake PipeBridge::WaitForCompletion(const BulkTransfer& transfer, int hangupGraceMs)
{
    for (;;) {
        std::optional<SteadyClock::time_point> deadline;
        if (hungUpAt_) {
            deadline = *hungUpAt_ + std::chrono::milliseconds(hangupGraceMs);
        }
        // Once the hang-up is seen, the tool's end is left out: it would report it again and again.
        pollfd fds[4] = {{transfer.completionFd(), POLLIN, 0},
                         {hungUpAt_ ? -1 : setup_.libraryEnd.get(), 0, 0},
                         {setup_.stopFd, POLLIN, 0},
                         {setup_.goneFd, POLLIN, 0}};
        if (poll(fds, 4, deadline ? MsUntil(*deadline) : -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Wake::PollFailed;
        }
        if (fds[0].revents != 0) {
            return Wake::Completed;
        }
        if ((fds[1].revents & (POLLHUP | POLLERR)) != 0) {
            hungUpAt_ = SteadyClock::now();
        } else if (fds[2].revents != 0) {
            return Wake::LibraryStopped;
        } else if (fds[3].revents != 0) {
            return Wake::DeviceGone;
        } else if (deadline && SteadyClock::now() >= *deadline) {
            return Wake::ToolHungUp;
        }
    }
}

}  // namespace korvel::usb
