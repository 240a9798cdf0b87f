/*
 * Makes one request-and-reply exchange with the simulator daemon over a Unix sequenced-packet
 * socket. SendRequest checks the path and encodes the request before making any system call, then
 * connects, sends the whole message, waits at most timeoutMs, and reads and decodes one reply
 * packet. Each failure returns at once with only error filled in. On success the open descriptor
 * is moved into the result, so the caller can keep using the connection.
 */
#include "sim/wire/SimClient.h"

#include "sim/wire/SocketPath.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>

namespace korvel::sim {
namespace {

std::string SystemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

}  // namespace

ClientExchange SendRequest(const std::string& socketPath, const wire::Request& request, int timeoutMs)
{
    ClientExchange exchange;
    // The upper bound leaves room in sun_path for the terminating zero byte copied below, so that
    // copy stays inside the array.
    if (socketPath.empty() || socketPath.size() > MaxSocketPathLength()) {
        exchange.error = "socket path \"" + socketPath + "\" is empty or too long";
        return exchange;
    }
    const wire::Message message = wire::EncodeRequest(request);
    if (message.empty()) {
        exchange.error = "the request does not fit the simulator's wire format";
        return exchange;
    }
    UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        exchange.error = SystemError("cannot create a socket");
        return exchange;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        exchange.error = SystemError("no simulator at " + socketPath);
        return exchange;
    }
    // MSG_NOSIGNAL makes a vanished peer an EPIPE error rather than a SIGPIPE. Anything short of
    // the full size counts as a failed send.
    if (send(fd.get(), message.data(), message.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(message.size())) {
        exchange.error = SystemError("cannot send to the simulator");
        return exchange;
    }
    pollfd entry{fd.get(), POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        exchange.error = "the simulator did not answer within " + std::to_string(timeoutMs) + " ms";
        return exchange;
    }
    // On a sequenced-packet socket one recv takes one whole packet, so a buffer of the largest
    // message size holds any valid reply.
    std::vector<std::uint8_t> buffer(wire::kMaxMessageSize);
    const ssize_t received = recv(fd.get(), buffer.data(), buffer.size(), 0);
    if (received <= 0) {
        exchange.error = "the simulator closed the connection without a reply";
        return exchange;
    }
    exchange.reply = wire::DecodeReply(buffer.data(), static_cast<std::size_t>(received));
    if (!exchange.reply) {
        exchange.error = "the simulator's reply is not understood";
        return exchange;
    }
    exchange.connection = std::move(fd);
    return exchange;
}

}  // namespace korvel::sim
