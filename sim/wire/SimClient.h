// The client side of the simulator's socket: connect, send one request, wait a
// bounded time for its reply. The vendor library keeps the connection of a
// successful open as the pipe; the control command only reads the reply.
#pragma once

#include "platform/UniqueFd.h"
#include "sim/wire/SimWire.h"

#include <optional>
#include <string>

namespace korvel::sim {

// A running daemon answers at once; this only guards against a stuck one.
inline constexpr int kRequestTimeoutMs = 5000;

struct ClientExchange {
    UniqueFd connection;               // still open when a reply arrived
    std::optional<wire::Reply> reply;  // none when there was no valid reply
    std::string error;                 // why there was none
};

ClientExchange SendRequest(const std::string& socketPath, const wire::Request& request,
                           int timeoutMs = kRequestTimeoutMs);

}  // namespace korvel::sim
