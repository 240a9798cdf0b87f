// The messages on the simulator's socket, defined once for the daemon and the
// simulator's vendor library. A client connects (SOCK_SEQPACKET) and sends one
// request. An open request that succeeds turns the connection into the pipe it
// asked for: from then on every packet is one USB transfer. A control or
// describe request gets its reply and the connection ends.
//
// Request:  "KQ7S", version, type, then for an open or a describe: device index
//           (int32), vendor id, product id count and ids (uint16 each), the
//           chosen location (0, or 1 and the location as length byte and
//           text), and for an open only the pipe name (length byte and text);
//           for a control request: its words, each ended by a zero byte.
//           Integers are big-endian.
// Reply:    "KQ7S", status (0 = done), text; the text of a describe is the
//           printer's facts: number, vendor id, product id (uint16 each), mode
//           (0 normal, 1 download), faults (length byte and printable text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvel::sim::wire {

using Message = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kVersion = 2;
inline constexpr std::size_t kMaxProductIds = 16;
inline constexpr std::size_t kMaxPipeName = 32;
// Far more than "sim:" and a printer number; a longer choice names no printer here.
inline constexpr std::size_t kMaxLocation = 64;
inline constexpr std::size_t kMaxFaultsText = 255;
// Largest request or reply; control replies list every printer.
inline constexpr std::size_t kMaxMessageSize = 65536;

enum class RequestType : std::uint8_t {
    OpenControl = 1,  // UsbOpenCont
    OpenBulk = 2,     // UsbOpenBulk
    Control = 3,      // korvel-printer-sim ctl
    Describe = 4,     // PrnChanDescribe
};

struct Request {
    RequestType type = RequestType::OpenBulk;
    std::int32_t deviceIndex = 0;
    std::uint16_t vendorId = 0;
    std::vector<std::uint16_t> productIds;
    // KORVEL_PRINTER: only the printer at this location matches. None: every
    // printer that matches the ids counts.
    std::optional<std::string> location;
    std::string pipeName;            // opens
    std::vector<std::string> words;  // control requests
};

struct Reply {
    bool ok = false;
    std::string text;
};

// What the daemon tells of one printer for PrnChanDescribe.
struct PrinterFacts {
    std::uint16_t number = 0;  // the printer's number in the daemon, as ctl names it
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool downloadMode = false;
    std::string faults;  // as ctl list shows them: "none" or a comma-separated list
};

// The location of the daemon's printer of that number: "sim:0". It names the
// printer's place, so it stays while the printer restarts or is plugged again.
std::string PrinterLocation(int number);

// Empty when the request cannot be encoded (too many ids, a name or location
// too long).
Message EncodeRequest(const Request& request);
// None with a reason in error when the bytes are not a request.
std::optional<Request> DecodeRequest(const std::uint8_t* bytes, std::size_t size, std::string& error);

Message EncodeReply(const Reply& reply);
std::optional<Reply> DecodeReply(const std::uint8_t* bytes, std::size_t size);

// The text of a describe reply. Faults past kMaxFaultsText are cut, and bytes
// outside printable ASCII become '?'.
std::string EncodePrinterFacts(const PrinterFacts& facts);
// None unless the text is exactly one well-formed record.
std::optional<PrinterFacts> DecodePrinterFacts(const std::string& text);

}  // namespace korvel::sim::wire
