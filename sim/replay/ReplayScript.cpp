#include "sim/replay/ReplayScript.h"

#include "link/PrinterProtocol.h"
#include "sim/model/DeviceEvents.h"
#include "sim/replay/RecordingCompare.h"

#include <algorithm>
#include <map>
#include <utility>

namespace korvel::sim {
namespace {

// How the record writes a write that the pipe did not take (its summary's start).
constexpr std::string_view kNotAccepted = "not accepted";
constexpr std::string_view kRefused = "refused";

std::uint64_t Gap(std::uint64_t from, std::uint64_t to)
{
    return to > from ? to - from : 0;
}

RecordedStep ActualWrite(const std::uint8_t* bytes, std::size_t size, std::uint64_t nowMs)
{
    RecordedStep step;
    step.timeMs = nowMs;
    step.pipe = protocol::kWritePipeName;
    step.size = size;
    const std::size_t shown = std::min(size, kTraceShownBytes);
    step.bytes = TraceBytes{{bytes, bytes + shown}, shown < size};
    step.summary = "sent by the tool";
    return step;
}

// The pipe a USB trace's "opened PIPE00 of ..." or "closed PIPE00: why" names; empty for other lines.
std::string TracePipe(const RecordedStep& step, std::string_view verb, std::string_view end)
{
    const std::string_view summary = step.summary;
    if (!step.event || !summary.starts_with(verb)) {
        return {};
    }
    const std::size_t at = summary.find(end, verb.size());
    return at == std::string_view::npos ? std::string() : std::string(summary.substr(verb.size(), at - verb.size()));
}

struct PipeOpenings {
    int open = 0;             // openings not yet closed
    std::size_t closeAt = 0;  // where a late closing of the one before the latest belongs
};

// Inserts step at at, and moves the places that lie behind it along.
void InsertAt(std::vector<RecordedStep>& ordered, std::size_t at, RecordedStep step,
              std::optional<std::size_t>& lastTransfer, std::map<std::string, PipeOpenings>& pipes)
{
    if (at > 0) {
        step.timeMs = std::min(step.timeMs, ordered[at - 1].timeMs);
    }
    ordered.insert(ordered.begin() + static_cast<std::ptrdiff_t>(at), std::move(step));
    if (lastTransfer && *lastTransfer >= at) {
        ++*lastTransfer;
    }
    for (auto& entry : pipes) {
        entry.second.closeAt += entry.second.closeAt > at ? 1 : 0;
    }
}

// A USB trace's lines come from several threads, and the one closing a pipe
// whose printer left the bus may be written after the pipe was opened again,
// when the printer was back. Such a closing is put back after the last
// transfer before that opening, the last moment the old opening was known to
// work; played where it was written, it would take the printer off the bus again.
std::vector<RecordedStep> InOrderOfOpenings(std::vector<RecordedStep> steps)
{
    std::vector<RecordedStep> ordered;
    ordered.reserve(steps.size());
    std::map<std::string, PipeOpenings> pipes;  // in ordered's places
    std::optional<std::size_t> lastTransfer;
    for (RecordedStep& step : steps) {
        if (const std::string opened = TracePipe(step, "opened ", " of "); !opened.empty()) {
            pipes[opened].open += 1;
            pipes[opened].closeAt = lastTransfer ? *lastTransfer + 1 : ordered.size();
        } else if (const std::string closed = TracePipe(step, "closed ", ":"); !closed.empty()) {
            PipeOpenings& pipe = pipes[closed];
            if (pipe.open >= 2) {
                pipe.open -= 1;
                InsertAt(ordered, pipe.closeAt, std::move(step), lastTransfer, pipes);
                continue;
            }
            pipe.open = 0;
        } else if (!step.event) {
            lastTransfer = ordered.size();
        }
        ordered.push_back(std::move(step));
    }
    return ordered;
}

}  // namespace

std::uint64_t TimingToleranceMs(std::uint64_t recordedGapMs)
{
    return 2000 + recordedGapMs / 4;
}

ReplayScript::ReplayScript(const Recording& recording, AfterMismatch after, Report report)
    : after_(after), report_(std::move(report))
{
    const auto first = std::find_if(recording.steps.begin(), recording.steps.end(),
                                    [](const RecordedStep& step) { return !step.event; });
    printer_ = first != recording.steps.end() ? first->printer : 0;
    for (const RecordedStep& step : recording.steps) {
        if (step.printer == printer_) {
            steps_.push_back(step);
            transferCount_ += step.event ? 0 : 1;
        }
    }
    steps_ = InOrderOfOpenings(std::move(steps_));
    anchorRecordedMs_ = steps_.empty() ? 0 : steps_.front().timeMs;
}

void ReplayScript::Anchor(std::uint64_t localMs, std::uint64_t recordedMs)
{
    anchorLocalMs_ = localMs;
    anchorRecordedMs_ = recordedMs;
}

std::optional<ScriptedEvent> ReplayScript::PassEvent(const RecordedStep& step, std::uint64_t localMs)
{
    const auto event = ParseDeviceEvent(step.summary);
    if (event || IsPipeOpening(step.summary)) {
        // What a person did to the printer, or a new opening of the pipes (a new
        // operation, or the pipes again after a restart): the pause before it is
        // not the tool's own, so its pace is not timed across it.
        lastWrite_.reset();
    }
    Anchor(localMs, step.timeMs);
    ++next_;
    return event;
}

std::vector<ScriptedEvent> ReplayScript::DueEvents(std::uint64_t nowMs, bool beforeWrite)
{
    if (!anchorLocalMs_) {
        anchorLocalMs_ = nowMs;
    }
    std::vector<ScriptedEvent> events;
    while (!left_ && next_ < steps_.size() && steps_[next_].event) {
        const std::uint64_t dueMs = *anchorLocalMs_ + Gap(anchorRecordedMs_, steps_[next_].timeMs);
        if (!beforeWrite && nowMs < dueMs) {
            break;
        }
        if (const auto event = PassEvent(steps_[next_], std::min(nowMs, dueMs))) {
            events.push_back(*event);
        }
    }
    return events;
}

ScriptedWrite ReplayScript::Write(const std::uint8_t* bytes, std::size_t size, std::uint64_t nowMs)
{
    if (!anchorLocalMs_) {
        anchorLocalMs_ = nowMs;
    }
    const RecordedStep actual = ActualWrite(bytes, size, nowMs);
    if (left_) {
        return Leave();
    }
    // A USB trace's lines come from several threads: a reply may stand before
    // the command it answers, and another pipe's line between the two.
    ScriptedWrite scripted;
    if (!TakeReplies(std::nullopt, nowMs, scripted)) {
        return Leave();
    }
    ++transferNumber_;
    if (next_ >= steps_.size()) {
        Differ(nullptr, &actual, "a transfer more than recorded");
        return Leave();
    }
    const RecordedStep& expected = steps_[next_];
    if (std::string why = TransferDifference(expected, actual); !why.empty()) {
        Differ(&expected, &actual, why);
        return Leave();
    }
    if (lastWrite_) {
        const std::uint64_t recordedGap = Gap(lastWrite_->recordedMs, expected.timeMs);
        const std::uint64_t actualGap = Gap(lastWrite_->localMs, nowMs);
        const std::uint64_t off = actualGap > recordedGap ? actualGap - recordedGap : recordedGap - actualGap;
        if (off > TimingToleranceMs(recordedGap)) {
            // The bytes still match, so the printer goes on as recorded.
            Differ(&expected, &actual,
                   std::string(actualGap > recordedGap ? "later" : "earlier")
                       + " than recorded: " + std::to_string(actualGap) + " ms after the last write, recorded "
                       + std::to_string(recordedGap) + " ms");
        }
    }
    lastWrite_ = Timing{nowMs, expected.timeMs};
    Anchor(nowMs, expected.timeMs);
    ++next_;

    const std::uint64_t writeMs = expected.timeMs;
    if (expected.summary.starts_with(kNotAccepted)) {
        scripted.outcome = ScriptedWrite::Outcome::NotAccepted;
    } else if (expected.summary.starts_with(kRefused)) {
        scripted.outcome = ScriptedWrite::Outcome::Stalled;
    } else {
        scripted.restartMs = RecordedRestartMs(writeMs);
        if (!TakeReplies(writeMs, nowMs, scripted)) {
            return Leave();
        }
    }
    return scripted;
}

bool ReplayScript::TakeReplies(std::optional<std::uint64_t> writeMs, std::uint64_t nowMs, ScriptedWrite& scripted)
{
    for (std::size_t at = next_; at < steps_.size(); ++at) {
        const RecordedStep& step = steps_[at];
        if (step.event && !ParseDeviceEvent(step.summary)) {
            continue;  // a line of another pipe's; passed only when a reply follows
        }
        if (step.event || step.pipe != protocol::kReadPipeName) {
            return true;
        }
        // The lines up to the reply.
        while (next_ < at) {
            PassEvent(steps_[next_], nowMs);
        }
        ++transferNumber_;
        if (!step.bytes || step.bytes->cut) {
            // The printer does not invent what it would have said.
            Differ(&step, nullptr, "the recording does not hold this reply's bytes");
            return false;
        }
        scripted.replies.push_back(step.bytes->bytes);
        Anchor(writeMs ? nowMs + Gap(*writeMs, step.timeMs) : nowMs, step.timeMs);
        ++next_;
    }
    return true;
}

std::optional<std::uint32_t> ReplayScript::RecordedRestartMs(std::uint64_t writeMs) const
{
    for (std::size_t at = next_; at < steps_.size() && steps_[at].event; ++at) {
        if (steps_[at].summary.starts_with(kRestartedEvent)) {
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(Gap(writeMs, steps_[at].timeMs), UINT32_MAX));
        }
    }
    return std::nullopt;
}

void ReplayScript::Differ(const RecordedStep* expected, const RecordedStep* actual, const std::string& why)
{
    const bool timing = expected != nullptr && actual != nullptr && TransferDifference(*expected, *actual).empty();
    // At the end there is no printer left to stop.
    const bool playing = !finished_;
    if (!timing) {
        left_ = true;
    }
    if (differed_) {
        return;
    }
    differed_ = true;
    const Difference difference{.transfer = transferNumber_, .expected = expected, .actual = actual, .why = why};
    std::string text = "replay: " + DifferenceText(difference, 0);
    if (!timing && playing) {
        text += after_ == AfterMismatch::Stop ? "  the printer leaves the bus\n"
                                              : "  the printer answers on its own from here\n";
    }
    report_(text);
}

ScriptedWrite ReplayScript::Leave() const
{
    ScriptedWrite scripted;
    scripted.outcome =
        after_ == AfterMismatch::Stop ? ScriptedWrite::Outcome::Gone : ScriptedWrite::Outcome::Unscripted;
    return scripted;
}

void ReplayScript::Finish()
{
    if (finished_) {
        return;
    }
    finished_ = true;
    const auto rest = std::find_if(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(),
                                   [](const RecordedStep& step) { return !step.event; });
    if (left_ || rest == steps_.end()) {
        next_ = left_ ? next_ : steps_.size();
        return;
    }
    ++transferNumber_;
    Differ(&*rest, nullptr, "the session ended before the recording did");
}

}  // namespace korvel::sim
