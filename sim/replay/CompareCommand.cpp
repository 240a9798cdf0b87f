/*
 * Runs the compare command. It loads both recordings, then prints either the first differing
 * transfer or a count of matching transfers. The outcome maps to exit status 0, 1 or 2.
 */
#include "sim/replay/CompareCommand.h"

#include "sim/replay/RecordingCompare.h"

#include <algorithm>
#include <fstream>

namespace korvel::sim {
namespace {

constexpr const char* kUsage = "usage: korvel-printer-sim compare EXPECTED ACTUAL";

std::optional<Recording> Load(const std::string& path, std::ostream& err)
{
    std::ifstream file(path);
    if (!file) {
        err << "korvel-printer-sim: cannot read " << path << "\n";
        return std::nullopt;
    }
    std::string error;
    auto recording = ReadRecording(file, error);
    if (!recording) {
        err << "korvel-printer-sim: " << path << ", " << error << "\n";
    }
    return recording;
}

// Counts transfers only, since events are left out of the comparison as well.
std::size_t TransferCount(const Recording& recording)
{
    return static_cast<std::size_t>(
        std::count_if(recording.steps.begin(), recording.steps.end(), [](const RecordedStep& s) { return !s.event; }));
}

}  // namespace

int RunCompare(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() != 2) {
        err << kUsage << "\n";
        return 2;
    }
    const auto expected = Load(arguments[0], err);
    // The second file is read only if the first loaded, so at most one read error is printed.
    const auto actual = expected ? Load(arguments[1], err) : std::nullopt;
    if (!expected || !actual) {
        return 2;
    }
    const auto difference = FirstDifference(*expected, *actual);
    if (!difference) {
        out << "the recordings match: " << TransferCount(*actual) << " transfers\n";
        return 0;
    }
    // Times are counted from the actual recording's first line, whether that line is an event or a
    // transfer.
    const std::uint64_t startMs = actual->steps.empty() ? 0 : actual->steps.front().timeMs;
    out << DifferenceText(*difference, startMs);
    return 1;
}

}  // namespace korvel::sim
