// The daemon's side of each connection: accepting it, its first request, the
// transfers of a pipe, and the replies waiting to be sent.
#include "sim/daemon/SimDaemon.h"

#include "sim/daemon/ControlCommands.h"

#include <cerrno>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvel::sim {
namespace {

// Past this many open connections, newly accepted clients are closed at once, as are those of
// another user. The UniqueFd closes them when it leaves scope at the continue.
constexpr std::size_t kMaxConnections = 256;

// Compares the peer's uid from SO_PEERCRED with this process's real uid. If the credentials cannot
// be read, the peer counts as another user.
bool SameUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == getuid();
}

// The host has another transfer queued behind the one just read.
bool HasQueuedTransfer(int fd)
{
    // Any bytes still unread on the socket after the last recv count as a queued transfer; a
    // failed ioctl counts as none.
    int bytes = 0;
    return ioctl(fd, SIOCINQ, &bytes) == 0 && bytes > 0;
}

wire::Reply NoPrinter(const wire::Request& request)
{
    std::string text = "no printer " + std::to_string(request.deviceIndex) + " with these ids";
    if (request.location) {
        text += " at the chosen location";
    }
    return {false, text};
}

}  // namespace

// Takes every waiting client in one call and stops only when accept4 returns no descriptor. New
// connections are appended to connections_ and start as non-pipes that wait for their one request.
void SimDaemon::AcceptClients()
{
    for (;;) {
        UniqueFd fd(accept4(socket_.fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd.valid()) {
            return;
        }
        if (connections_.size() >= kMaxConnections || !SameUser(fd.get())) {
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = std::move(fd);
        connections_.push_back(std::move(connection));
    }
}

void SimDaemon::Handle(Connection& connection, short revents)
{
    if (!connection.fd.valid()) {
        return;
    }
    // Pending replies go out first. Flush may close the descriptor, after a send error or once a
    // closing reply is sent, hence the check that follows.
    if (revents & POLLOUT) {
        Flush(connection);
    }
    if (!connection.fd.valid()) {
        return;
    }
    if (connection.isPipe) {
        HandleTransfer(connection, revents);
    } else if (revents & POLLIN) {
        HandleRequest(connection);
    } else if (revents & (POLLHUP | POLLERR | POLLRDHUP)) {
        connection.fd.Reset();
    }
}

void SimDaemon::HandleRequest(Connection& connection)
{
    // buffer_ holds one byte more than the largest wire message. Zero bytes means the peer closed;
    // EAGAIN and EINTR leave the connection for the next poll.
    const ssize_t received = recv(connection.fd.get(), buffer_.data(), buffer_.size(), MSG_DONTWAIT);
    if (received <= 0) {
        if (received == 0 || (errno != EAGAIN && errno != EINTR)) {
            connection.fd.Reset();
        }
        return;
    }
    std::string error;
    const auto request = wire::DecodeRequest(buffer_.data(), static_cast<std::size_t>(received), error);
    if (!request) {
        // Every answer here except a successful open closes the connection once it has been sent.
        Reply(connection, {false, error}, true);
        return;
    }
    switch (request->type) {
    case wire::RequestType::Control:
        Reply(connection, ExecuteControl(bus_, request->words), true);
        return;
    case wire::RequestType::Describe:
        HandleDescribe(connection, *request);
        return;
    case wire::RequestType::OpenControl:
    case wire::RequestType::OpenBulk:
        HandleOpen(connection, *request);
        return;
    }
}

SimulatedPrinter* SimDaemon::Choose(const wire::Request& request)
{
    if (!request.location) {
        return bus_.Find(request.vendorId, request.productIds, request.deviceIndex);
    }
    // A chosen location leaves one printer at most, and it is number 0.
    for (int index = 0; index < bus_.printerCount(); ++index) {
        // The first printer at the location decides. It counts only for deviceIndex 0, with
        // matching ids, while present, so a request for index 1 there, or for an unplugged
        // printer, gets null.
        if (wire::PrinterLocation(index) == *request.location) {
            SimulatedPrinter* printer = bus_.printer(index);
            const bool counts = request.deviceIndex == 0 && printer->Matches(request.vendorId, request.productIds)
                                && printer->IsPresent();
            return counts ? printer : nullptr;
        }
    }
    return nullptr;
}

void SimDaemon::HandleDescribe(Connection& connection, const wire::Request& request)
{
    SimulatedPrinter* printer = Choose(request);
    if (printer == nullptr) {
        Reply(connection, NoPrinter(request), true);
        return;
    }
    wire::PrinterFacts facts;
    facts.number = static_cast<std::uint16_t>(printer->index());
    facts.vendorId = printer->scenario().vendorId;
    facts.productId = printer->scenario().productId;
    facts.downloadMode = printer->mode() == PrinterMode::Download;
    facts.faults = printer->scenario().faults.Describe();
    Reply(connection, {true, wire::EncodePrinterFacts(facts)}, true);
}

void SimDaemon::HandleOpen(Connection& connection, const wire::Request& request)
{
    PipeKind pipe = PipeKind::Control;
    if (request.type == wire::RequestType::OpenBulk) {
        // An unknown bulk pipe name goes into the record as a protocol error, and the open is
        // refused.
        const auto bulk = BulkPipeOfName(request.pipeName);
        if (!bulk) {
            TransferEntry entry;
            entry.summary = entry.protocolError = "open of unknown pipe \"" + request.pipeName + "\"";
            bus_.record().Add(std::move(entry));
            Reply(connection, {false, "no pipe named \"" + request.pipeName + "\""}, true);
            return;
        }
        pipe = *bulk;
    }
    SimulatedPrinter* printer = Choose(request);
    // A missing printer and a refused Open both end in the same no-printer reply.
    const auto session = printer != nullptr ? printer->Open(pipe) : std::nullopt;
    if (!session) {
        Reply(connection, NoPrinter(request), true);
        return;
    }
    connection.isPipe = true;
    connection.printer = printer->index();
    connection.pipe = pipe;
    connection.session = *session;
    // openedOrder only grows, so DeliverReplies can tell which read pipe of a printer is newest.
    // The reply carries the pipe name and keeps the connection open for transfers.
    connection.openedOrder = nextOrder_++;
    Reply(connection, {true, PipeName(pipe)}, false);
}

void SimDaemon::HandleTransfer(Connection& connection, short revents)
{
    if (!(revents & POLLIN)) {
        if (revents & (POLLHUP | POLLERR | POLLRDHUP)) {
            // The host may close right after its last write (the leave command,
            // say); what it wrote is still taken in once the link lets it through,
            // unless the printer has stopped reading for good.
            const SimulatedPrinter* printer = bus_.printer(connection.printer);
            if (connection.pipe == PipeKind::Write && !(revents & POLLERR) && !printer->scenario().faults.stopReading) {
                connection.hungUp = true;
            } else {
                // An error, any pipe other than the write pipe, or a printer that stopped reading
                // closes the connection at once.
                connection.fd.Reset();
            }
        }
        return;
    }
    // MSG_TRUNC gives the packet's whole size even when it exceeds the buffer.
    const ssize_t received = recv(connection.fd.get(), buffer_.data(), buffer_.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (received < 0) {
        if (errno != EAGAIN && errno != EINTR) {
            connection.fd.Reset();
        }
        return;
    }
    // A packet of no bytes reads like the end of the connection; the hang-up
    // flag tells them apart.
    if (received == 0 && (revents & (POLLHUP | POLLRDHUP))) {
        connection.fd.Reset();
        return;
    }
    SimulatedPrinter* printer = bus_.printer(connection.printer);
    const auto size = static_cast<std::size_t>(received);
    // recv has already consumed the packet, so an oversized transfer is only recorded as a
    // protocol error and never reaches the printer; the pipe stays open.
    if (size > buffer_.size()) {
        TransferEntry entry;
        entry.printer = connection.printer;
        entry.pipe = PipeName(connection.pipe);
        entry.size = size;
        entry.summary = entry.protocolError =
            "transfer of " + std::to_string(size) + " bytes, more than a pipe carries";
        bus_.record().Add(std::move(entry));
        return;
    }
    switch (printer->Write(connection.session, connection.pipe, buffer_.data(), size)) {
    case WriteOutcome::Accepted:
        if (connection.pipe == PipeKind::Write) {
            // Only accepted transfers on the write pipe hold the link. HasQueuedTransfer runs
            // after recv, so it sees what lies behind this packet.
            Throttle(connection.printer, size, HasQueuedTransfer(connection.fd.get()));
        }
        break;
    // A transfer the printer did not accept leaves the pipe open and does not hold the link.
    case WriteOutcome::NotAccepted:
        break;
    case WriteOutcome::Gone:
        connection.fd.Reset();
        break;
    case WriteOutcome::Stalled:
        // A socket has no halt for the host to clear, so the halted pipe goes,
        // with whatever the host had queued behind it; the next transfer on it
        // fails, and a pipe opened afresh starts clear.
        bus_.record().AddEvent(connection.printer, "dropped " + PipeName(connection.pipe) + ": the pipe halted");
        connection.fd.Reset();
        break;
    }
}

void SimDaemon::Reply(Connection& connection, const wire::Reply& reply, bool thenClose)
{
    connection.outbox.push_back(wire::EncodeReply(reply));
    connection.closing = thenClose;
    Flush(connection);
}

void SimDaemon::Flush(Connection& connection)
{
    while (!connection.outbox.empty()) {
        const wire::Message& message = connection.outbox.front();
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE. On EAGAIN the rest of the
        // outbox waits for the POLLOUT that PollSet asks for while the outbox is not empty.
        const ssize_t sent = send(connection.fd.get(), message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EINTR) {
                connection.fd.Reset();
            }
            return;
        }
        connection.outbox.pop_front();
    }
    // A closing connection closes only once its whole outbox is sent; a send left waiting keeps it
    // open until a later Flush drains it.
    if (connection.closing) {
        connection.fd.Reset();
    }
}

}  // namespace korvel::sim
