// A recorded session read back, on any bytes: a user's trace comes from outside.
// A recording that reads matches itself transfer by transfer, and its bytes
// written again read back the same; one that does not read names its line. It
// is then played back with its own writes, which a session of writes alone
// matches to its end.
#include "FuzzCheck.h"
#include "link/TraceBytes.h"
#include "sim/replay/Recording.h"
#include "sim/replay/RecordingCompare.h"
#include "sim/replay/ReplayScript.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using korvel::fuzz::Require;

namespace {

// Larger writes are left out: the bytes past the recorded ones are made up as zeros.
constexpr std::size_t kMaxPlayedWrite = 1 << 16;

void PlayBack(const korvel::sim::Recording& recording)
{
    using namespace korvel::sim;
    std::size_t differences = 0;
    ReplayScript script(recording, AfterMismatch::Stop, [&differences](const std::string&) { ++differences; });
    bool writesAlone = true;
    std::uint64_t lastMs = 0;
    for (const RecordedStep& step : recording.steps) {
        if (step.printer != script.printer()) {
            continue;
        }
        writesAlone = writesAlone && step.timeMs >= lastMs;
        lastMs = step.timeMs;
        static_cast<void>(script.DueEvents(step.timeMs, false));
        if (step.event) {
            continue;
        }
        if (step.pipe != "PIPE00" || !step.bytes || step.size > kMaxPlayedWrite) {
            writesAlone = false;
            continue;
        }
        std::vector<std::uint8_t> bytes = step.bytes->bytes;
        bytes.resize(step.size);
        static_cast<void>(script.DueEvents(step.timeMs, true));
        static_cast<void>(script.Write(bytes.data(), bytes.size(), step.timeMs));
    }
    script.Finish();
    Require(!writesAlone || (script.Matched() && differences == 0), "a session of writes differs from itself");
}

}  // namespace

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
    PlayBack(*recording);
    return 0;
}
