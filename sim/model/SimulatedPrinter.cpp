/*
 * Models one printer as a state machine driven by the transport's calls. Open hands out the
 * current session number, and every Write or Read must name it. Write decodes the bytes and sends
 * them to the command path or the data path. It records one TransferEntry, queues replies, and
 * only then carries out a requested restart. Restart and erase end lazily, when Refresh runs from
 * a query. DropPipes bumps the session, so earlier handles get Gone. A followed script can decide
 * a write's outcome, supply its replies and inject device events.
 */
#include "sim/model/SimulatedPrinter.h"

#include "link/TraceBytes.h"
#include "platform/Clock.h"
#include "sim/model/ChecksumText.h"
#include "sim/model/DeviceEvents.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace korvel::sim {
namespace {

const char* ModeName(PrinterMode mode)
{
    return mode == PrinterMode::Download ? "download" : "normal";
}

// The enum's value indexes prepared_, which has one flag for each of the five kinds.
std::size_t KindCode(DataKind kind)
{
    return static_cast<std::size_t>(kind);
}

}  // namespace

// Both firmware copies start from the scenario, so before any entry into download mode the
// snapshot equals what the printer reports.
SimulatedPrinter::SimulatedPrinter(int index, const PrinterScenario& scenario, Clock& clock,
                                   const FirmwareCatalogue& catalogue, TransferRecord& record)
    : index_(index),
      scenario_(scenario),
      clock_(clock),
      catalogue_(catalogue),
      record_(record),
      firmware_(scenario.firmware),
      firmwareAtEntry_(scenario.firmware)
{}

// The difference is taken modulo 2^32, so it stays right across a wrap: start 4294967000, now
// 4294967496 gives 496.
std::uint32_t SimulatedPrinter::Since(std::uint32_t tick) const
{
    return static_cast<std::uint32_t>(clock_.TickCount() - tick);
}

// Scripted events come first because they may unplug or replug the printer; the restart and the
// erase then end once their time has passed.
void SimulatedPrinter::Refresh()
{
    if (script_ != nullptr) {
        ApplyScriptedEvents(script_->DueEvents(record_.NowMs(), false));
    }
    // Example: a restart begun at tick 1000 with restartMs 5000 ends at the first query from tick
    // 6000 on, and mode_ takes the target mode.
    if (restarting_ && Since(restartStart_) >= restartRecordedMs_.value_or(scenario_.restartMs)) {
        restarting_ = false;
        mode_ = restartInto_;
        record_.AddEvent(index_, std::string(kRestartedEvent) + ModeName(mode_) + " mode");
    }
    // After eraseMs the printer hears commands again; until then Write treats every transfer as
    // lost.
    if (erasing_ && Since(eraseStart_) >= scenario_.eraseMs) {
        erasing_.reset();
    }
}

PrinterMode SimulatedPrinter::mode()
{
    Refresh();
    return mode_;
}

bool SimulatedPrinter::IsRestarting()
{
    Refresh();
    return restarting_;
}

bool SimulatedPrinter::IsErasing()
{
    Refresh();
    return erasing_.has_value();
}

// A restarting printer is off the bus, so Find skips it and its pipes report Gone.
bool SimulatedPrinter::IsPresent()
{
    Refresh();
    return plugged_ && !restarting_;
}

bool SimulatedPrinter::Matches(std::uint16_t vendorId, const std::vector<std::uint16_t>& productIds) const
{
    return vendorId == scenario_.vendorId
           && std::find(productIds.begin(), productIds.end(), scenario_.productId) != productIds.end();
}

// All pipes opened between two drops share one session number.
std::optional<std::uint64_t> SimulatedPrinter::Open(PipeKind pipe)
{
    if (!IsPresent()) {
        return std::nullopt;
    }
    record_.AddEvent(index_, std::string(kPipeOpenedEvent) + PipeName(pipe));
    return session_;
}

bool SimulatedPrinter::IsCurrent(std::uint64_t session)
{
    return IsPresent() && session == session_;
}

// Checks run in order: session, pipe, script, stop-reading fault, erase, then data or command;
// each early return records its own entry, except where the script or the data faults decide
// alone.
WriteOutcome SimulatedPrinter::Write(std::uint64_t session, PipeKind pipe, const std::uint8_t* bytes, std::size_t size)
{
    if (!IsCurrent(session)) {
        return WriteOutcome::Gone;
    }
    TransferEntry entry;
    entry.printer = index_;
    entry.pipe = PipeName(pipe);
    entry.size = size;
    entry.bytes = TraceBytesText(bytes, size, kTraceShownBytes);
    // A write on the wrong pipe is logged as a protocol error but still counts as accepted.
    if (pipe != PipeKind::Write) {
        entry.summary = "write on a pipe the host only reads or opens";
        AddError(entry, "write of " + std::to_string(size) + " bytes on " + entry.pipe);
        record_.Add(std::move(entry));
        return WriteOutcome::Accepted;
    }
    // The recording says whether the pipe took it.
    if (script_ != nullptr) {
        // A returned outcome ends the write; with none, the printer handles it as usual, and
        // scriptedReplies_ may already hold the recorded answers.
        if (const auto outcome = FollowScript(bytes, size, entry)) {
            return *outcome;
        }
    }
    // This is checked before decoding, so nothing of the transfer reaches the model.
    if (scenario_.faults.stopReading) {
        entry.summary = "not accepted: the printer has stopped reading (fault)";
        record_.Add(std::move(entry));
        return WriteOutcome::NotAccepted;
    }

    const DecodedCommand command = DecodeCommand(bytes, size);
    // IsCurrent has already refreshed the state, so an erase whose time has run out no longer
    // blocks here.
    if (erasing_) {
        // The printer is deaf while it erases; whatever arrives is lost.
        entry.summary = command.text + " lost";
        const std::string what = command.type == CommandType::StartData ? "start command" : command.text;
        AddError(entry, what + " while erasing " + KindName(*erasing_) + ": lost");
        record_.Add(std::move(entry));
        return WriteOutcome::Accepted;
    }
    // The data faults may refuse the block before HandleData counts it.
    if (command.type == CommandType::Data) {
        if (const auto outcome = CheckDataFaults(size, entry)) {
            return *outcome;
        }
        HandleData(bytes, size, entry);
    } else {
        HandleCommand(command, entry);
    }
    // Recorded replies go out even where the printer would have given none
    // (a request lost while erasing): the recording is what the printer did.
    const auto replies = std::exchange(scriptedReplies_, std::nullopt);
    // The entry is recorded before the restart, so the record shows the command before the
    // pipe-drop event that Restart adds.
    record_.Add(std::move(entry));
    for (const Bytes& reply : replies.value_or(std::vector<Bytes>{})) {
        replies_.push_back({reply, "recorded reply"});
    }
    // std::exchange clears the request, so each enter or leave command causes a single restart.
    if (const auto into = std::exchange(pendingRestart_, std::nullopt)) {
        Restart(*into, *into == PrinterMode::Download ? "entering download mode" : "leaving download mode");
    }
    // Restart has already copied the recorded duration; clearing it makes a later unscripted
    // restart use the scenario's time.
    scriptedRestartMs_.reset();
    return WriteOutcome::Accepted;
}

void SimulatedPrinter::HandleCommand(const DecodedCommand& command, TransferEntry& entry)
{
    // Any command ends a stretch of stray data and any reception in progress, before the command
    // itself is judged.
    strayDataReported_ = false;
    EndReception(entry, true);
    entry.summary = command.text;
    // Rejected and misplaced commands are only logged; the printer's state stays as it was.
    if (command.IsRejected()) {
        AddError(entry, command.text);
        return;
    }
    const bool downloadOnly = command.type == CommandType::LeaveDownloadMode || command.type == CommandType::PrepareData
                              || command.type == CommandType::StartData;
    if (downloadOnly && mode_ != PrinterMode::Download) {
        AddError(entry, command.text + " outside download mode");
        return;
    }
    switch (command.type) {
    case CommandType::EnterDownloadMode:
        // The snapshot is taken only when entering from normal mode, so a repeated enter keeps the
        // first snapshot.
        if (mode_ == PrinterMode::Normal) {
            firmwareAtEntry_ = firmware_;
        }
        // Deferred: Write carries out the restart after recording this entry.
        pendingRestart_ = PrinterMode::Download;
        break;
    case CommandType::LeaveDownloadMode:
        HandleLeave(entry);
        break;
    case CommandType::PrepareData:
        HandlePrepare(*command.kind, entry);
        break;
    case CommandType::StartData:
        HandleStart(*command.kind, entry);
        break;
    case CommandType::RequestVersions:
        QueueReply(BuildVersionReply(firmware_), "version reply", entry);
        break;
    case CommandType::RequestState:
        QueueReply(BuildStateReply(scenario_), "state reply", entry);
        break;
    case CommandType::RequestIdentity:
        QueueReply(BuildIdentityReply(scenario_), "identity reply", entry);
        break;
    // Other command types are recorded and cause nothing more.
    default:
        break;
    }
}

void SimulatedPrinter::HandleLeave(TransferEntry& entry)
{
    if (scenario_.faults.ignoreLeave) {
        entry.summary += ": ignored (fault)";
        return;
    }
    pendingRestart_ = PrinterMode::Normal;
}

// Clears the slot's version and checksum; kind c has no slot, so it only gets the prepared flag
// and the erase timer.
void SimulatedPrinter::HandlePrepare(DataKind kind, TransferEntry& entry)
{
    if (const auto slot = SlotOfKind(kind)) {
        firmware_[static_cast<std::size_t>(*slot)] = FirmwareVersion{};
    }
    prepared_[KindCode(kind)] = true;
    erasing_ = kind;
    eraseStart_ = clock_.TickCount();
    entry.summary += ": erasing for " + std::to_string(scenario_.eraseMs) + " ms";
}

void SimulatedPrinter::HandleStart(DataKind kind, TransferEntry& entry)
{
    // Each start consumes the prepared flag, so a second start of the same kind needs another
    // prepare command.
    if (!prepared_[KindCode(kind)]) {
        AddError(entry, "start " + KindName(kind) + " without a prepare command for it");
        return;
    }
    prepared_[KindCode(kind)] = false;
    // A new reception replaces any earlier one and starts as not yet programmed.
    reception_.emplace(kind);
    receptionProgrammed_ = false;
}

// Recorded replies replace the printer's own; the never-answer fault drops the reply; otherwise
// the reply faults are applied and the reply joins the FIFO queue.
void SimulatedPrinter::QueueReply(Bytes reply, const std::string& what, TransferEntry& entry)
{
    if (scriptedReplies_) {
        return;  // the recorded replies answer instead
    }
    if (scenario_.faults.neverAnswer) {
        entry.summary += ": never answered (fault)";
        return;
    }
    ApplyReplyFaults(scenario_.faults, reply);
    replies_.push_back({std::move(reply), what});
}

// Returns Nothing both on the wrong pipe (logged as an error) and when no reply is waiting.
ReadResult SimulatedPrinter::Read(std::uint64_t session, PipeKind pipe, std::size_t size)
{
    if (!IsCurrent(session)) {
        return {ReadResult::Outcome::Gone, {}};
    }
    if (pipe != PipeKind::Read) {
        TransferEntry entry;
        entry.printer = index_;
        entry.pipe = PipeName(pipe);
        entry.summary = "read on a pipe the host only writes or opens";
        AddError(entry, "read on " + entry.pipe);
        record_.Add(std::move(entry));
        return {ReadResult::Outcome::Nothing, {}};
    }
    if (replies_.empty()) {
        return {ReadResult::Outcome::Nothing, {}};
    }
    PendingReply reply = std::move(replies_.front());
    replies_.pop_front();
    TransferEntry entry;
    entry.printer = index_;
    entry.pipe = PipeName(pipe);
    entry.summary = reply.what;
    // Example: a 64-byte reply read with size 32 returns 32 bytes; the other 32 are gone, and so
    // is the reply.
    if (reply.bytes.size() > size) {
        entry.summary +=
            " of " + std::to_string(reply.bytes.size()) + " bytes, cut to the read of " + std::to_string(size);
        reply.bytes.resize(size);
    }
    entry.size = reply.bytes.size();
    // The trace shows the whole reply, whereas a write trace is limited to kTraceShownBytes.
    entry.bytes = TraceBytesText(reply.bytes.data(), reply.bytes.size(), reply.bytes.size());
    record_.Add(std::move(entry));
    return {ReadResult::Outcome::Reply, std::move(reply.bytes)};
}

// The new session number makes every handle opened earlier fail as Gone; reception ends with
// byCommand false, and replies, the erase and the prepared flags are cleared.
void SimulatedPrinter::DropPipes(const std::string& why)
{
    ++session_;
    TransferEntry event;
    event.printer = index_;
    event.summary = std::string(kPipesDroppedEvent) + why;
    EndReception(event, false);
    replies_.clear();
    erasing_.reset();
    prepared_.fill(false);
    strayDataReported_ = false;
    record_.Add(std::move(event));
}

// Without a scripted duration, restartRecordedMs_ becomes empty and Refresh falls back to the
// scenario's restartMs.
void SimulatedPrinter::Restart(PrinterMode into, const std::string& why)
{
    DropPipes(why);
    restarting_ = true;
    restartInto_ = into;
    restartStart_ = clock_.TickCount();
    restartRecordedMs_ = scriptedRestartMs_;
}

// Repeated calls do nothing; cancelling the restart lets Plug bring the printer back at once in
// normal mode.
void SimulatedPrinter::Unplug()
{
    if (!plugged_) {
        return;
    }
    plugged_ = false;
    restarting_ = false;
    DropPipes(std::string(kUnpluggedReason));
}

void SimulatedPrinter::Plug()
{
    if (plugged_) {
        return;
    }
    // The session was already bumped at unplug, so handles from before stay Gone.
    plugged_ = true;
    mode_ = PrinterMode::Normal;
    record_.AddEvent(index_, std::string(kPluggedInEvent));
}

// The flag lives in the scenario, so the next state reply shows it.
void SimulatedPrinter::SetPrinting(bool printing)
{
    scenario_.printing = printing;
    record_.AddEvent(index_, std::string(printing ? kPrintingStartedEvent : kPrintingStoppedEvent));
}

void SimulatedPrinter::SetErrorCode(std::uint16_t code)
{
    scenario_.errorCode = code;
    record_.AddEvent(index_, ErrorCodeEvent(code));
}

// Several errors in one transfer are joined with "; ".
void SimulatedPrinter::AddError(TransferEntry& entry, const std::string& text)
{
    if (!entry.protocolError.empty()) {
        entry.protocolError += "; ";
    }
    entry.protocolError += text;
}

std::string SimulatedPrinter::Describe()
{
    Refresh();
    // Refreshed first, so the state and mode are as of now.
    std::string state = !plugged_ ? "unplugged" : restarting_ ? "restarting" : "present";
    std::string text = std::to_string(index_) + " state=" + state + " mode=" + ModeName(mode_);
    char model[8];
    // The two-digit hex model code, e.g. 0x5F gives "5f", fits the 8-byte buffer.
    std::snprintf(model, sizeof model, "%02x", scenario_.modelCode);
    text += std::string(" model=") + model + " type=" + scenario_.typeLetter + " unit=" + scenario_.unitNumber
            + " error=" + std::to_string(scenario_.errorCode) + " printing=" + (scenario_.printing ? "1" : "0");
    for (std::size_t slot = 0; slot < kDataKindSlotCount; ++slot) {
        const auto& version = firmware_[slot];
        text += " " + KindName(kDataKinds[slot].code) + "=" + version.text + "/" + ChecksumText(version.checksum);
    }
    return text + " faults=" + scenario_.faults.Describe();
}

}  // namespace korvel::sim
