/*
 * Builds the error-code event text and reads recorded summaries back into the events a replay
 * plays, so writing and parsing use the same words.
 */
#include "sim/model/DeviceEvents.h"

#include <charconv>

namespace korvel::sim {
namespace {

constexpr std::string_view kErrorPrefix = "error ";
constexpr std::string_view kErrorRaisedSuffix = " raised";
constexpr std::string_view kErrorCleared = "error cleared";

}  // namespace

std::string ErrorCodeEvent(std::uint16_t code)
{
    return code != 0 ? std::string(kErrorPrefix) + std::to_string(code) + std::string(kErrorRaisedSuffix)
                     : std::string(kErrorCleared);
}

bool IsPipeOpening(std::string_view summary)
{
    // This accepts both the simulator's "open PIPE" and the USB trace's "opened PIPE" openings.
    return summary.starts_with(std::string(kPipeOpenedEvent) + "PIPE") || summary.starts_with("opened PIPE");
}

std::optional<ScriptedEvent> ParseDeviceEvent(std::string_view summary)
{
    using Kind = ScriptedEvent::Kind;
    // A drop may carry what became of the data in flight: "...; the DATA2 data ended ...".
    const std::string unplugged = std::string(kPipesDroppedEvent) + std::string(kUnpluggedReason);
    // An unplug is the bare drop text, the drop text followed by ";" and a note on the data in
    // flight, or a trace line ending in the left-the-bus words.
    if (summary == unplugged || summary.starts_with(unplugged + ";") || summary.ends_with(kUsbPrinterLeftEvent)) {
        return ScriptedEvent{Kind::Unplug, 0};
    }
    if (summary == kPluggedInEvent) {
        return ScriptedEvent{Kind::Plug, 0};
    }
    if (summary == kPrintingStartedEvent || summary == kPrintingStoppedEvent) {
        return ScriptedEvent{summary == kPrintingStartedEvent ? Kind::PrintingStarted : Kind::PrintingStopped, 0};
    }
    if (summary == kErrorCleared) {
        return ScriptedEvent{Kind::ErrorCode, 0};
    }
    if (summary.starts_with(kErrorPrefix) && summary.ends_with(kErrorRaisedSuffix)) {
        // The digits must all parse and fit 16 bits. "error 1234 raised" gives 1234, while "error
        // 70000 raised" and "error 0 raised" give no event, since 0 is written as error cleared.
        const std::string_view digits =
            summary.substr(kErrorPrefix.size(), summary.size() - kErrorPrefix.size() - kErrorRaisedSuffix.size());
        std::uint16_t code = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
        if (error == std::errc{} && end == digits.data() + digits.size() && code != 0) {
            return ScriptedEvent{Kind::ErrorCode, code};
        }
    }
    return std::nullopt;
}

}  // namespace korvel::sim
