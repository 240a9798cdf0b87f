/*
 * Lines up two recordings by transfer only, skipping events, and finds where they first part: by
 * pipe, by length, or by the bytes both show. DifferenceText turns the result into text for a
 * person, giving the time into the session and each side as rendered by Side and BytesText.
 */
#include "sim/replay/RecordingCompare.h"

#include <algorithm>
#include <cstdio>

namespace korvel::sim {
namespace {

// Holds pointers into recording.steps, which stay valid only while that recording lives unchanged.
std::vector<const RecordedStep*> Transfers(const Recording& recording)
{
    std::vector<const RecordedStep*> transfers;
    for (const RecordedStep& step : recording.steps) {
        if (!step.event) {
            transfers.push_back(&step);
        }
    }
    return transfers;
}

std::string Side(const char* name, const RecordedStep* step)
{
    if (step == nullptr) {
        return std::string("  ") + name + "no more transfers\n";
    }
    return std::string("  ") + name + step->pipe + ", " + std::to_string(step->size) + " bytes: " + BytesText(*step)
           + (step->summary.empty() ? "" : " (" + step->summary + ")")
           + (step->line == 0 ? "" : " [line " + std::to_string(step->line) + "]") + "\n";
}

}  // namespace

std::string TransferDifference(const RecordedStep& expected, const RecordedStep& actual)
{
    if (expected.pipe != actual.pipe) {
        return "another pipe";
    }
    if (expected.size != actual.size) {
        return "another length";
    }
    // When either side lacks recorded bytes, the bytes cannot be compared, and the transfers count
    // as the same.
    if (!expected.bytes || !actual.bytes) {
        return "";
    }
    const auto& a = expected.bytes->bytes;
    const auto& b = actual.bytes->bytes;
    // Only the bytes both sides show are compared. For example, an expected step cut at 16 bytes
    // against 64 shown bytes compares the first 16.
    const std::size_t shown = std::min(a.size(), b.size());
    const auto parted = std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(shown), b.begin());
    if (parted.first != a.begin() + static_cast<std::ptrdiff_t>(shown)) {
        return "other bytes from byte " + std::to_string(parted.first - a.begin());
    }
    return "";
}

std::optional<Difference> FirstDifference(const Recording& expected, const Recording& actual)
{
    const auto left = Transfers(expected);
    const auto right = Transfers(actual);
    // Runs to the longer list; the shorter side reads as null past its end.
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const RecordedStep* a = i < left.size() ? left[i] : nullptr;
        const RecordedStep* b = i < right.size() ? right[i] : nullptr;
        std::string why;
        if (a == nullptr || b == nullptr) {
            why = a == nullptr ? "a transfer more than expected" : "a transfer fewer than expected";
        } else {
            why = TransferDifference(*a, *b);
        }
        if (!why.empty()) {
            // Transfers are numbered from 1 for the person reading.
            return Difference{.transfer = i + 1, .expected = a, .actual = b, .why = why};
        }
    }
    return std::nullopt;
}

std::string BytesText(const RecordedStep& step)
{
    if (!step.bytes) {
        return "(not recorded)";
    }
    return TraceBytesText(step.bytes->bytes.data(), step.bytes->bytes.size(), step.bytes->bytes.size())
           + (step.bytes->cut ? " ..." : "");
}

std::string DifferenceText(const Difference& difference, std::uint64_t startMs)
{
    // The actual step is preferred for the time. This relies on at least one side being set, as
    // FirstDifference ensures.
    const RecordedStep* at = difference.actual != nullptr ? difference.actual : difference.expected;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f",
                  static_cast<double>(at->timeMs >= startMs ? at->timeMs - startMs : 0) / 1000.0);
    return "transfer " + std::to_string(difference.transfer) + ": " + difference.why + ", " + seconds
           + " s into the session\n" + Side("expected ", difference.expected) + Side("actual   ", difference.actual);
}

}  // namespace korvel::sim
