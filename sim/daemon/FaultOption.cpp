/*
 * Parses one fault given as NAME or NAME=VALUE and writes it into a printer scenario, mostly into
 * its PrinterFaults. Names are tried in a fixed order: "none" and bare "stop-reading" first, then
 * the three trigger faults that take KIND:BYTES, then short-reply, the plain flags and
 * slow-restart. The returned text is empty on success and is otherwise the complaint shown to the
 * user.
 */
#include "sim/daemon/FaultOption.h"

#include "sim/daemon/TextNumbers.h"

#include <limits>
#include <map>

namespace korvel::sim {
namespace {

// "DATA2:1048576"
std::optional<DataTrigger> ParseTrigger(const std::string& text)
{
    // For "DATA2:1048576" the kind text is "DATA2" and the byte count 1048576; a missing colon, or
    // either part failing to parse, yields no trigger.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    const auto kind = ParseKindName(text.substr(0, colon));
    const auto bytes = ParseNumber(text.substr(colon + 1), std::numeric_limits<std::uint64_t>::max());
    if (!kind || !bytes) {
        return std::nullopt;
    }
    return DataTrigger{*kind, *bytes};
}

using TriggerField = std::optional<DataTrigger> PrinterFaults::*;

// The faults that strike at a point in a kind's data.
const std::map<std::string, TriggerField>& TriggerFaults()
{
    static const std::map<std::string, TriggerField> fields{
        {"vanish", &PrinterFaults::vanishInData},
        {"stop-reading", &PrinterFaults::stopReadingInData},
        {"stall", &PrinterFaults::stallInData},
    };
    return fields;
}

}  // namespace

std::string ApplyFaultOption(const std::string& option, PrinterScenario& scenario)
{
    const std::size_t equals = option.find('=');
    const std::string name = option.substr(0, equals);
    const bool hasValue = equals != std::string::npos;
    const std::string value = hasValue ? option.substr(equals + 1) : std::string();
    PrinterFaults& faults = scenario.faults;

    // Shared by the faults that only switch a flag on; a value such as "bad-header=1" is refused
    // rather than ignored.
    const auto flag = [&](bool& field) -> std::string {
        if (hasValue) {
            return "fault \"" + name + "\" takes no value";
        }
        field = true;
        return {};
    };
    // "none" given with a value falls through every other test and ends as an unknown fault.
    if (name == "none" && !hasValue) {
        faults = PrinterFaults{};
        return {};
    }
    // Bare stop-reading stops reading at once; with a value it is handled below as a trigger, so
    // the two forms set different fields.
    if (name == "stop-reading" && !hasValue) {
        faults.stopReading = true;
        return {};
    }
    if (const auto field = TriggerFaults().find(name); field != TriggerFaults().end()) {
        const auto trigger = ParseTrigger(value);
        if (!trigger) {
            return "fault \"" + name + "\" needs KIND:BYTES, such as DATA2:1048576";
        }
        // A later fault of the same name replaces the earlier trigger, while faults of different
        // names build up on one another.
        faults.*(field->second) = trigger;
        return {};
    }
    if (name == "short-reply") {
        // Sizes run from 1 to 1024; zero is refused separately.
        const auto size = ParseNumber(value, 1024);
        if (!size || *size == 0) {
            return "fault \"short-reply\" needs a reply size of 1 byte or more, such as short-reply=20";
        }
        faults.shortReplySize = static_cast<std::size_t>(*size);
        return {};
    }
    if (name == "bad-header") {
        return flag(faults.badReplyHeader);
    }
    if (name == "never-answer") {
        return flag(faults.neverAnswer);
    }
    if (name == "ignore-leave") {
        return flag(faults.ignoreLeave);
    }
    if (name == "wrong-versions") {
        return flag(faults.wrongVersionsAfterDownload);
    }
    if (name == "slow-restart") {
        if (hasValue) {
            return "fault \"slow-restart\" takes no value";
        }
        // slow-restart changes the scenario's restart time, not a fault field, so "none" does not
        // undo it.
        scenario.restartMs = kSlowRestartMs;
        return {};
    }
    return "unknown fault \"" + option + "\"";
}

std::string FaultOptionHelp()
{
    // The delay shown is kSlowRestartMs in whole seconds, rounded down by integer division.
    return "  vanish=KIND:BYTES        disappear from the bus in KIND's data after BYTES bytes\n"
           "  stop-reading[=KIND:BYTES] the data pipe takes nothing more (now, or in KIND's data)\n"
           "  stall=KIND:BYTES         the data pipe halts in KIND's data after BYTES bytes; the\n"
           "                           daemon drops it, and a pipe opened afresh works\n"
           "  short-reply=N            cut every reply to N bytes\n"
           "  bad-header               start every reply with ESC instead of E4\n"
           "  never-answer             take requests but never answer them\n"
           "  ignore-leave             stay in download mode after the leave command\n"
           "  wrong-versions           after a download, go on reporting the old versions\n"
           "  slow-restart             take " + std::to_string(kSlowRestartMs / 1000)
           + " s to restart (longer than the tool waits)\n"
             "  none                     clear every fault\n";
}

}  // namespace korvel::sim
