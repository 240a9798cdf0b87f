/*
 * Summarises a printer's fault settings: whether any fault is set, and a one-line text listing the
 * active faults in a fixed order.
 */
#include "sim/model/PrinterScenario.h"

#include <vector>

namespace korvel::sim {
namespace {

std::string DescribeTrigger(const char* name, const DataTrigger& trigger)
{
    // Gives for example "vanish=DATA2:4096" for a printer that vanishes after 4096 bytes of DATA2.
    return std::string(name) + "=" + KindName(trigger.kind) + ":" + std::to_string(trigger.afterBytes);
}

}  // namespace

bool PrinterFaults::Any() const
{
    // A nonzero short-reply size counts as a fault; zero means whole replies.
    return vanishInData || stopReadingInData || stallInData || stopReading || shortReplySize != 0 || badReplyHeader
           || neverAnswer || ignoreLeave || wrongVersionsAfterDownload;
}

std::string PrinterFaults::Describe() const
{
    std::vector<std::string> parts;
    if (vanishInData) {
        parts.push_back(DescribeTrigger("vanish", *vanishInData));
    }
    if (stopReadingInData) {
        parts.push_back(DescribeTrigger("stop-reading", *stopReadingInData));
    }
    if (stallInData) {
        parts.push_back(DescribeTrigger("stall", *stallInData));
    }
    if (stopReading) {
        parts.emplace_back("stop-reading");
    }
    if (shortReplySize != 0) {
        parts.push_back("short-reply=" + std::to_string(shortReplySize));
    }
    if (badReplyHeader) {
        parts.emplace_back("bad-header");
    }
    if (neverAnswer) {
        parts.emplace_back("never-answer");
    }
    if (ignoreLeave) {
        parts.emplace_back("ignore-leave");
    }
    if (wrongVersionsAfterDownload) {
        parts.emplace_back("wrong-versions");
    }
    // With no fault set, the text is "none" rather than empty.
    if (parts.empty()) {
        return "none";
    }
    // Parts are joined with commas and no trailing separator, e.g. "stall=DATA1:0,bad-header".
    std::string text = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        text += "," + parts[i];
    }
    return text;
}

}  // namespace korvel::sim
