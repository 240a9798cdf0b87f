/*
 * Keeps a console progress window's caption, bar and control texts, and sends a ProgressSnapshot
 * to the ConsoleView on each caption, position or message change once the caption is set; the
 * destructor sends the last one.
 */
#include "cli/console/ConsoleProgressWindow.h"

#include "platform/Clock.h"
#include "ui/ControlIds.h"

#include <algorithm>

namespace korvel::cli {

ConsoleProgressWindow::ConsoleProgressWindow(ConsoleView& view, Clock& clock)
    : view_(view), clock_(clock), startTick_(clock.TickCount())
{}

ConsoleProgressWindow::~ConsoleProgressWindow()
{
    // A window that never got its caption showed nothing, so it has nothing to end.
    if (captionSet_) {
        view_.ProgressEnded(Snapshot());
    }
}

void ConsoleProgressWindow::SetCaption(const std::string& caption)
{
    caption_ = caption;
    captionSet_ = true;
    Report();
}

void ConsoleProgressWindow::SetBarRange(int lower, int upper)
{
    // No report here; the new range shows with the next caption, position or message.
    lower_ = lower;
    upper_ = upper;
}

int ConsoleProgressWindow::SetBarPos(int pos)
{
    const int previous = pos_;
    pos_ = pos;
    Report();
    return previous;
}

void ConsoleProgressWindow::SetControlText(int id, const std::string& text)
{
    texts_[id] = text;
    if (id == ctl::kProgressMessage) {
        Report();
    }
}

std::string ConsoleProgressWindow::ControlText(int id) const
{
    const auto found = texts_.find(id);
    return found == texts_.end() ? std::string{} : found->second;
}

ProgressSnapshot ConsoleProgressWindow::Snapshot() const
{
    ProgressSnapshot snapshot;
    snapshot.caption = caption_;
    snapshot.message = ControlText(ctl::kProgressMessage);
    // Worked in 64 bits so extreme ranges cannot overflow: range 0..200 at position 50 gives 25,
    // and a position outside the range is clamped to 0 or 100. An empty or reversed range leaves
    // percent at its default.
    const long long span = static_cast<long long>(upper_) - lower_;
    if (span > 0) {
        const long long percent = (static_cast<long long>(pos_) - lower_) * 100 / span;
        snapshot.percent = static_cast<int>(std::clamp(percent, 0LL, 100LL));
    }
    snapshot.elapsedMs = clock_.TickCount() - startTick_;
    snapshot.remainingMs = EstimateRemainingMs(snapshot.elapsedMs, snapshot.percent);
    return snapshot;
}

void ConsoleProgressWindow::Report()
{
    if (captionSet_) {
        view_.Progress(Snapshot());
    }
}

std::optional<std::uint32_t> EstimateRemainingMs(std::uint32_t elapsedMs, int percent)
{
    if (percent >= 100) {
        return 0;
    }
    if (percent <= 0) {
        return std::nullopt;
    }
    // Scales the time so far by the part left: 30000 ms at 25% gives 30000 * 75 / 25 = 90000 ms;
    // the result is capped at the largest 32-bit value.
    const std::uint64_t remaining =
        std::uint64_t{elapsedMs} * static_cast<std::uint64_t>(100 - percent) / static_cast<std::uint64_t>(percent);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(remaining, UINT32_MAX));
}

}  // namespace korvel::cli
