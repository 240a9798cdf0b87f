// The simulator's socket messages on any bytes. A request that decodes has one
// encoding, the bytes it came from; a reply survives a round trip; printer facts
// that decode encode back to their bytes.
#include "FuzzCheck.h"
#include "sim/wire/SimWire.h"

#include <cstddef>
#include <cstdint>
#include <string>

using korvel::fuzz::Require;
namespace wire = korvel::sim::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > wire::kMaxMessageSize) {
        return -1;  // the daemon never reads a longer packet
    }
    std::string error;
    if (const auto request = wire::DecodeRequest(data, size, error)) {
        Require(error.empty(), "a decoded request came with an error");
        const wire::Message encoded = wire::EncodeRequest(*request);
        Require(encoded == wire::Message(data, data + size), "a decoded request encodes to other bytes");
    } else {
        Require(!error.empty(), "a refused request came without a reason");
    }

    if (const auto reply = wire::DecodeReply(data, size)) {
        const wire::Message encoded = wire::EncodeReply(*reply);
        const auto again = wire::DecodeReply(encoded.data(), encoded.size());
        Require(again && again->ok == reply->ok && again->text == reply->text, "a reply changed on a round trip");
    }

    // The simulator's library reads a describe reply's text as printer facts.
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto facts = wire::DecodePrinterFacts(text)) {
        Require(wire::EncodePrinterFacts(*facts) == text, "decoded printer facts encode to other bytes");
    }
    return 0;
}
