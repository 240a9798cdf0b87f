// A recorded session played back by a simulated printer: the transfers and
// device events of one printer of the recording, in order. Each write of the
// tool is checked against the next recorded one; the first difference is
// reported once (the transfer, both sides, the time into the session), and
// from there the printer stops or answers on its own, as chosen.
#pragma once

#include "sim/model/SessionScript.h"
#include "sim/replay/Recording.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvel::sim {

enum class AfterMismatch {
    Stop,    // the printer leaves the bus for good
    Strict,  // the simulated printer answers on its own from there on
};

// A transfer may come this much earlier or later than the recording shows,
// counted from the transfer before it, without being a difference.
std::uint64_t TimingToleranceMs(std::uint64_t recordedGapMs);

class ReplayScript final : public SessionScript {
public:
    using Report = std::function<void(const std::string& text)>;

    // Plays the printer of the recording's first transfer. report is told the
    // first difference, once; and at Finish, a session that stopped short.
    ReplayScript(const Recording& recording, AfterMismatch after, Report report);

    int printer() const { return printer_; }
    std::size_t transferCount() const { return transferCount_; }

    std::vector<ScriptedEvent> DueEvents(std::uint64_t nowMs, bool beforeWrite) override;
    ScriptedWrite Write(const std::uint8_t* bytes, std::size_t size, std::uint64_t nowMs) override;

    // The session is over: one that ended before the recording did is a difference.
    void Finish();
    // True when every transfer went as recorded, in time, to the recording's end.
    bool Matched() const { return !differed_ && finished_ && next_ == steps_.size(); }

private:
    ScriptedWrite Leave() const;
    void Differ(const RecordedStep* expected, const RecordedStep* actual, const std::string& why);
    // The replies recorded from the next step on, before the next write or
    // device event (writeMs: the write they answer, when it came first); false
    // when one is not held whole, which leaves the recording.
    bool TakeReplies(std::optional<std::uint64_t> writeMs, std::uint64_t nowMs, ScriptedWrite& scripted);
    // Plays an event line: the device event it records, if any.
    std::optional<ScriptedEvent> PassEvent(const RecordedStep& step, std::uint64_t localMs);
    std::optional<std::uint32_t> RecordedRestartMs(std::uint64_t writeMs) const;
    void Anchor(std::uint64_t localMs, std::uint64_t recordedMs);

    std::vector<RecordedStep> steps_;  // of the printer played, events and transfers
    int printer_ = 0;
    AfterMismatch after_;
    Report report_;

    std::size_t next_ = 0;            // the next step not yet played
    std::size_t transferNumber_ = 0;  // transfers played, counted as compare counts them
    std::size_t transferCount_ = 0;
    // A recorded time and the local time it was played at; later steps keep their distance.
    std::optional<std::uint64_t> anchorLocalMs_;
    std::uint64_t anchorRecordedMs_ = 0;
    // The last write played, for the pace of the next; none across a pause that is not the tool's.
    struct Timing {
        std::uint64_t localMs = 0;
        std::uint64_t recordedMs = 0;
    };
    std::optional<Timing> lastWrite_;
    bool differed_ = false;
    bool left_ = false;
    bool finished_ = false;
};

}  // namespace korvel::sim
