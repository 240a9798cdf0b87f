// A recorded session, read back: a USB trace (KORVEL_USB_TRACE) or the
// simulator's record (--record), which share one format of JSON lines. The
// file comes from outside (a user's machine), so every line is checked and
// the first damaged one is named, never trusted.
#pragma once

#include "link/TraceBytes.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::sim {

struct RecordedStep {
    std::size_t line = 0;  // in the file, from 1
    std::uint64_t timeMs = 0;
    int printer = 0;
    bool event = false;  // a device event (opened, dropped, restarted, ...); else a transfer
    std::string pipe;    // a transfer's: "PIPE00", "PIPE01", "CONTROL"
    std::size_t size = 0;
    std::optional<TraceBytes> bytes;  // none when the line holds none
    std::string summary;
};

struct Recording {
    std::vector<RecordedStep> steps;
};

// A line longer than this is damage, not a transfer.
inline constexpr std::size_t kMaxRecordedLineLength = 1 << 20;

// One line; none, and why, when it is damaged. Blank lines are none without an error.
std::optional<RecordedStep> ParseRecordedLine(std::string_view line, std::size_t number, std::string& error);

// Every line; none at the first damaged one, the error naming it ("line 12: ...").
std::optional<Recording> ReadRecording(std::istream& in, std::string& error);

}  // namespace korvel::sim
