// The printer playing back a recorded session: the script has the say over
// what happens to each write and when the printer leaves the bus; the model
// still follows every command, so that it can take over as a strict printer.
#include "sim/model/SimulatedPrinter.h"

namespace korvel::sim {

void SimulatedPrinter::ApplyScriptedEvents(const std::vector<ScriptedEvent>& events)
{
    for (const ScriptedEvent& event : events) {
        switch (event.kind) {
        case ScriptedEvent::Kind::Unplug:
            // A printer leaves the bus to restart, too; the restart is already under way.
            if (!restarting_) {
                Unplug();
            }
            break;
        case ScriptedEvent::Kind::Plug:
            Plug();
            break;
        case ScriptedEvent::Kind::PrintingStarted:
        case ScriptedEvent::Kind::PrintingStopped:
            SetPrinting(event.kind == ScriptedEvent::Kind::PrintingStarted);
            break;
        case ScriptedEvent::Kind::ErrorCode:
            SetErrorCode(event.errorCode);
            break;
        }
    }
}

std::optional<WriteOutcome> SimulatedPrinter::FollowScript(const std::uint8_t* bytes, std::size_t size,
                                                           TransferEntry& entry)
{
    ApplyScriptedEvents(script_->DueEvents(record_.NowMs(), true));
    if (!plugged_) {
        return WriteOutcome::Gone;
    }
    ScriptedWrite scripted = script_->Write(bytes, size, record_.NowMs());
    switch (scripted.outcome) {
    case ScriptedWrite::Outcome::Recorded:
        scriptedReplies_ = std::move(scripted.replies);
        scriptedRestartMs_ = scripted.restartMs;
        return std::nullopt;
    case ScriptedWrite::Outcome::Unscripted:
        script_ = nullptr;
        return std::nullopt;
    case ScriptedWrite::Outcome::NotAccepted:
        scenario_.faults.stopReading = true;
        entry.summary = "not accepted: the printer stopped reading here in the recording";
        record_.Add(std::move(entry));
        return WriteOutcome::NotAccepted;
    case ScriptedWrite::Outcome::Stalled:
        entry.summary = "refused: the data pipe halted here in the recording";
        record_.Add(std::move(entry));
        return WriteOutcome::Stalled;
    case ScriptedWrite::Outcome::Gone:
        break;
    }
    Unplug();
    return WriteOutcome::Gone;
}

}  // namespace korvel::sim
