// The messages on the simulator's socket, defined once for the daemon and the
// simulator's vendor library. A client connects (SOCK_SEQPACKET) and sends one
// request. An open request that succeeds turns the connection into the pipe it
// asked for: from then on every packet is one USB transfer. A control request
// gets its reply and the connection ends.
//
// Request:  "KQ7S", version, type, then for an open: device index (int32),
//           vendor id, product id count and ids (uint16 each), pipe name
//           (length byte and text); for a control request: its words, each
//           ended by a zero byte. Integers are big-endian.
// Reply:    "KQ7S", status (0 = done), text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvel::sim::wire {

using Message = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kMaxProductIds = 16;
inline constexpr std::size_t kMaxPipeName = 32;
// Largest request or reply; control replies list every printer.
inline constexpr std::size_t kMaxMessageSize = 65536;

enum class RequestType : std::uint8_t {
    OpenControl = 1,  // UsbOpenCont
    OpenBulk = 2,     // UsbOpenBulk
    Control = 3,      // korvel-printer-sim ctl
};

struct Request {
    RequestType type = RequestType::OpenBulk;
    std::int32_t deviceIndex = 0;
    std::uint16_t vendorId = 0;
    std::vector<std::uint16_t> productIds;
    std::string pipeName;
    std::vector<std::string> words;  // control requests
};

struct Reply {
    bool ok = false;
    std::string text;
};

// Empty when the request cannot be encoded (too many ids, name too long).
Message EncodeRequest(const Request& request);
// None with a reason in error when the bytes are not a request.
std::optional<Request> DecodeRequest(const std::uint8_t* bytes, std::size_t size, std::string& error);

Message EncodeReply(const Reply& reply);
std::optional<Reply> DecodeReply(const std::uint8_t* bytes, std::size_t size);

}  // namespace korvel::sim::wire
