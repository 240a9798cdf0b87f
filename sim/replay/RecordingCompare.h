// Two recordings of a session lined up transfer by transfer (device events
// left aside, as their timing differs from machine to machine), and where
// they first part: to read a user's trace against a good session, and for
// the replay to tell where the tool left its recording.
#pragma once

#include "sim/replay/Recording.h"

#include <optional>
#include <string>

namespace korvel::sim {

struct Difference {
    std::size_t transfer = 0;  // counting transfers only, from 1
    // Null where that recording has no more transfers.
    const RecordedStep* expected = nullptr;
    const RecordedStep* actual = nullptr;
    std::string why;  // "another pipe", "another length", "other bytes from byte 3", ...
};

// Whether two transfers are the same: pipe, length, and the bytes both show.
// Empty when they are; else why not.
std::string TransferDifference(const RecordedStep& expected, const RecordedStep& actual);

std::optional<Difference> FirstDifference(const Recording& expected, const Recording& actual);

// Hex of a transfer's bytes as recorded, "(not recorded)" without them.
std::string BytesText(const RecordedStep& step);

// For a person: the transfer, why, the time into the session, and both sides.
// startMs: the time of the first line of the session the time is counted from.
std::string DifferenceText(const Difference& difference, std::uint64_t startMs);

}  // namespace korvel::sim
