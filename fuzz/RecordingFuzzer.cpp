// A recorded session read back, on any bytes: a user's trace comes from outside.
// A recording that reads matches itself transfer by transfer, and its bytes
// written again read back the same; one that does not read names its line.
#include "FuzzCheck.h"
#include "link/TraceBytes.h"
#include "sim/replay/Recording.h"
#include "sim/replay/RecordingCompare.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using korvel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    const auto recording = korvel::sim::ReadRecording(in, error);
    if (!recording) {
        Require(error.rfind("line ", 0) == 0, "a damaged recording without the line that is damaged");
        return 0;
    }
    Require(!korvel::sim::FirstDifference(*recording, *recording), "a recording differs from itself");
    for (const korvel::sim::RecordedStep& step : recording->steps) {
        if (step.bytes) {
            Require(step.bytes->bytes.size() <= step.size, "more bytes than the transfer's size");
            const auto again = korvel::ParseTraceBytes(korvel::sim::BytesText(step));
            Require(again && again->bytes == step.bytes->bytes && again->cut == step.bytes->cut,
                    "a transfer's bytes changed on a round trip");
        }
    }
    return 0;
}
