/*
 * Keeps a time-stamped log of transfers and events. Add stamps each entry with NowMs, copies any
 * protocol error into a separate list, drops the oldest entry once past the limit, and then passes
 * the entry to each observer. Errors live in their own vector, so trimming entries never loses
 * them.
 */
#include "sim/model/TransferRecord.h"

#include "platform/Clock.h"

namespace korvel::sim {

TransferRecord::TransferRecord(Clock& clock) : clock_(clock), lastTick_(clock.TickCount())
{}

std::uint64_t TransferRecord::NowMs()
{
    const std::uint32_t now = clock_.TickCount();
    // Unsigned subtraction survives the counter's wrap. For example, lastTick 0xFFFFFFF0 and now
    // 0x10 give 0x20, which is 32 ms.
    elapsedMs_ += static_cast<std::uint32_t>(now - lastTick_);
    lastTick_ = now;
    return elapsedMs_;
}

void TransferRecord::Add(TransferEntry entry)
{
    entry.timeMs = NowMs();
    if (!entry.protocolError.empty()) {
        errors_.push_back({entry.timeMs, entry.printer, entry.protocolError});
    }
    entries_.push_back(std::move(entry));
    if (entryLimit_ != 0 && entries_.size() > entryLimit_) {
        entries_.pop_front();
    }
    // Observers may add entries of their own; work on a copy of this one.
    const TransferEntry added = entries_.back();
    for (const auto& observer : observers_) {
        observer(added);
    }
}

void TransferRecord::AddEvent(int printer, const std::string& summary)
{
    TransferEntry entry;
    entry.printer = printer;
    entry.summary = summary;
    Add(std::move(entry));
}

void TransferRecord::AddObserver(Observer observer)
{
    observers_.push_back(std::move(observer));
}

std::string TransferRecord::ErrorSummary() const
{
    if (errors_.empty()) {
        return "none";
    }
    std::string text;
    for (const auto& error : errors_) {
        if (!text.empty()) {
            text += '\n';
        }
        text +=
            "printer " + std::to_string(error.printer) + " at " + std::to_string(error.timeMs) + " ms: " + error.text;
    }
    return text;
}

}  // namespace korvel::sim
