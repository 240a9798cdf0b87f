#include "vendor/usb/PipeBridge.h"

#include "vendor/usb/BulkTransfer.h"
#include "vendor/usb/TransferTrace.h"

#include <cerrno>
#include <chrono>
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

std::string Describe(libusb_transfer_status status)
{
    return libusb_error_name(static_cast<int>(status));
}

}  // namespace

struct PipeBridge::Completion {
    BulkTransfer::Result result;
    bool interrupted = false;  // cancelled because the tool hung up or the library stops
};

const char* PipeName(PipeRole role)
{
    switch (role) {
    case PipeRole::Out:
        return "PIPE00";
    case PipeRole::In:
        return "PIPE01";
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
    setup_.libraryEnd.Reset();
    if (setup_.trace != nullptr) {
        setup_.trace->Event(setup_.printer, std::string("closed ") + PipeName(setup_.role) + ": " + why);
    }
    // Marked before the library is told, so that whoever it wakes sees this worker done.
    finished_.store(true);
    if (setup_.finished) {
        setup_.finished();
    }
}

bool PipeBridge::StopRequested() const
{
    pollfd stop{setup_.stopFd, POLLIN, 0};
    return poll(&stop, 1, 0) > 0;
}

std::string PipeBridge::RunControl()
{
    // The control pipe carries no transfers; it only keeps the device open.
    std::uint8_t discard[256];
    for (;;) {
        pollfd fds[2] = {{setup_.libraryEnd.get(), POLLIN, 0}, {setup_.stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return "poll failed";
        }
        if (fds[1].revents != 0) {
            return "library stopped";
        }
        const ssize_t n = recv(setup_.libraryEnd.get(), discard, sizeof discard, MSG_DONTWAIT);
        if (n == 0) {
            return "closed by the tool";
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return "socket error";
        }
    }
}

std::string PipeBridge::RunOut()
{
    BulkTransfer transfer(setup_.handle, setup_.endpoint, kLargestWrite);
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
        pollfd fds[2] = {{setup_.libraryEnd.get(), POLLIN, 0}, {setup_.stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return "poll failed";
        }
        if (fds[1].revents != 0) {
            return "library stopped";
        }
        // Queued datagrams are read even after the tool has closed its end:
        // they were written, so they are delivered. Each one stays on the socket
        // until the printer has taken it, so that it still counts against the
        // tool's small send queue: the tool's next write waits for the printer.
        const ssize_t n =
            recv(setup_.libraryEnd.get(), transfer.data(), transfer.capacity(), MSG_PEEK | MSG_DONTWAIT | MSG_TRUNC);
        if (n == 0) {
            return "closed by the tool";
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            return "socket error";
        }
        size = static_cast<std::size_t>(n);
        return size > transfer.capacity() ? "a write larger than one transfer" : "";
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
    if (done.interrupted) {
        return StopRequested() ? "library stopped" : "closed by the tool, printer not taking data";
    }
    if (done.result.status != LIBUSB_TRANSFER_COMPLETED) {
        return "write failed: " + Describe(done.result.status);
    }
    if (done.result.length != size) {
        return "write cut short";
    }
    // A short read takes the whole datagram off the socket (an empty one would not).
    std::uint8_t first = 0;
    recv(setup_.libraryEnd.get(), &first, sizeof first, MSG_DONTWAIT);
    return "";
}

std::string PipeBridge::RunIn()
{
    BulkTransfer transfer(setup_.handle, setup_.endpoint, kReadTransferSize);
    if (!transfer.valid()) {
        return "out of resources";
    }
    for (;;) {
        // Always one read waiting, as the printer may answer at any moment.
        if (const int error = transfer.Submit(transfer.capacity(), 0); error != 0) {
            return std::string("cannot read: ") + libusb_error_name(error);
        }
        const Completion done = Await(transfer, 0);
        if (done.interrupted) {
            return StopRequested() ? "library stopped" : "closed by the tool";
        }
        if (done.result.status != LIBUSB_TRANSFER_COMPLETED) {
            return "read failed: " + Describe(done.result.status);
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

std::string PipeBridge::PassOn(const std::uint8_t* reply, std::size_t length)
{
    for (;;) {
        if (send(setup_.libraryEnd.get(), reply, length, MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) {
            return "";
        }
        if (errno != EAGAIN && errno != EINTR) {
            return "closed by the tool";
        }
        // The tool has not read the earlier replies yet.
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
    for (;;) {
        std::optional<SteadyClock::time_point> deadline;
        if (hungUpAt_) {
            deadline = *hungUpAt_ + std::chrono::milliseconds(hangupGraceMs);
        }
        // Once the hang-up is seen, the tool's end is left out: it would report it again and again.
        pollfd fds[3] = {{transfer.completionFd(), POLLIN, 0},
                         {hungUpAt_ ? -1 : setup_.libraryEnd.get(), 0, 0},
                         {setup_.stopFd, POLLIN, 0}};
        const int ready = poll(fds, 3, deadline ? MsUntil(*deadline) : -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (fds[0].revents != 0) {
            return {transfer.Collect(), false};
        }
        if ((fds[1].revents & (POLLHUP | POLLERR)) != 0) {
            hungUpAt_ = SteadyClock::now();
            continue;
        }
        if (fds[2].revents != 0 || (deadline && SteadyClock::now() >= *deadline)) {
            break;
        }
    }
    transfer.Cancel();
    pollfd completion{transfer.completionFd(), POLLIN, 0};
    while (poll(&completion, 1, kCancelBoundMs) < 0 && errno == EINTR) {}
    if (completion.revents == 0) {
        // libusb never gave it back; keep the transfer rather than free what it may still use.
        return {{LIBUSB_TRANSFER_ERROR, 0}, true};
    }
    return {transfer.Collect(), true};
}

}  // namespace korvel::usb
