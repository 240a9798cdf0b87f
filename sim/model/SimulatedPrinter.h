// One simulated KORVEL QL-7 printer: a strict device model that answers the
// printer's command set with the exact reply layouts, switches into and out of
// download mode with restarts, erases and programs firmware areas, and records
// every transfer and every protocol error. It knows nothing of sockets or
// handles: a transport opens pipes (getting the session they belong to) and
// passes each transfer in. Time comes from the clock; timed state (restart,
// erase) is brought up to date whenever the printer is asked anything.
#pragma once

#include "sim/model/CommandDecoder.h"
#include "sim/model/DataReception.h"
#include "sim/model/FirmwareCatalogue.h"
#include "sim/model/PipeKind.h"
#include "sim/model/PrinterScenario.h"
#include "sim/model/ReplyBuilder.h"
#include "sim/model/SessionScript.h"
#include "sim/model/TransferRecord.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace korvel {
class Clock;
}

namespace korvel::sim {

enum class PrinterMode { Normal, Download };

enum class WriteOutcome {
    Accepted,     // the printer took the transfer (whatever it made of it)
    NotAccepted,  // the pipe is not reading; the transfer waits until it times out
    Gone,         // the pipe was dropped; the transfer fails at once
    Stalled,      // the pipe halted: the transfer fails, and so does every later one until the host clears it
};

struct ReadResult {
    enum class Outcome { Reply, Nothing, Gone };
    Outcome outcome = Outcome::Nothing;
    Bytes bytes;
};

class SimulatedPrinter {
public:
    SimulatedPrinter(int index, const PrinterScenario& scenario, Clock& clock, const FirmwareCatalogue& catalogue,
                     TransferRecord& record);
    SimulatedPrinter(const SimulatedPrinter&) = delete;
    SimulatedPrinter& operator=(const SimulatedPrinter&) = delete;

    int index() const { return index_; }

    // Identity, timing and faults; a test may change them at any moment.
    PrinterScenario& scenario() { return scenario_; }
    const PrinterScenario& scenario() const { return scenario_; }

    // The firmware the printer reports now, DATA1..DATA4.
    const std::array<FirmwareVersion, kDataKindSlotCount>& firmware() const { return firmware_; }

    PrinterMode mode();
    bool IsPlugged() const { return plugged_; }
    bool IsRestarting();
    bool IsErasing();
    // On the bus: plugged in and not restarting.
    bool IsPresent();
    bool Matches(std::uint16_t vendorId, const std::vector<std::uint16_t>& productIds) const;

    // Opens a pipe: the session that its transfers must name, or none while the
    // printer is not present. Every drop of the pipes starts a new session.
    std::optional<std::uint64_t> Open(PipeKind pipe);
    // True while pipes of that session still work.
    bool IsCurrent(std::uint64_t session);

    WriteOutcome Write(std::uint64_t session, PipeKind pipe, const std::uint8_t* bytes, std::size_t size);
    // Takes the oldest pending reply, cut to size bytes (the rest is lost, as on
    // the real pipe).
    ReadResult Read(std::uint64_t session, PipeKind pipe, std::size_t size);
    std::size_t pendingReplies() const { return replies_.size(); }

    // Changes from outside, as a person at the printer would make them.
    void Unplug();
    void Plug();  // the printer starts afresh in normal mode
    void SetPrinting(bool printing);
    void SetErrorCode(std::uint16_t code);
    // The firmware it reports from now on, as if another tool had installed it.
    void SetFirmware(const std::array<FirmwareVersion, kDataKindSlotCount>& firmware) { firmware_ = firmware; }

    // Plays back a recorded session from now on: the script checks the host's
    // writes and supplies the replies and the device events; null ends it. The
    // script must outlive its use here.
    void Follow(SessionScript* script) { script_ = script; }

    // "present normal ..." one line for the control command and logs.
    std::string Describe();

private:
    struct PendingReply {
        Bytes bytes;
        std::string what;
    };

    void Refresh();
    void DropPipes(const std::string& why);
    void Restart(PrinterMode into, const std::string& why);
    void HandleCommand(const DecodedCommand& command, TransferEntry& entry);
    void HandlePrepare(DataKind kind, TransferEntry& entry);
    void HandleStart(DataKind kind, TransferEntry& entry);
    void HandleLeave(TransferEntry& entry);
    // Data reception, in SimulatedPrinterData.cpp.
    std::optional<WriteOutcome> CheckDataFaults(std::size_t size, TransferEntry& entry);
    void HandleData(const std::uint8_t* bytes, std::size_t size, TransferEntry& entry);
    void EndReception(TransferEntry& entry, bool byCommand);
    void Program(TransferEntry& entry);

    void QueueReply(Bytes reply, const std::string& what, TransferEntry& entry);
    // Scripted playback, in SimulatedPrinterScript.cpp.
    void ApplyScriptedEvents(const std::vector<ScriptedEvent>& events);
    // The outcome when the script decides it alone; none when the printer
    // takes the write as usual (with the script's replies, if any).
    std::optional<WriteOutcome> FollowScript(const std::uint8_t* bytes, std::size_t size, TransferEntry& entry);
    void AddError(TransferEntry& entry, const std::string& text);
    std::uint32_t Since(std::uint32_t tick) const;

    int index_;
    PrinterScenario scenario_;
    Clock& clock_;
    const FirmwareCatalogue& catalogue_;
    TransferRecord& record_;

    std::array<FirmwareVersion, kDataKindSlotCount> firmware_;
    // What the printer held when it entered download mode, for the wrong-versions fault.
    std::array<FirmwareVersion, kDataKindSlotCount> firmwareAtEntry_;

    PrinterMode mode_ = PrinterMode::Normal;
    bool plugged_ = true;
    std::uint64_t session_ = 1;

    bool restarting_ = false;
    PrinterMode restartInto_ = PrinterMode::Normal;
    std::uint32_t restartStart_ = 0;
    // A played-back restart lasts as long as the recording shows; else the scenario's time.
    std::optional<std::uint32_t> restartRecordedMs_;

    std::optional<DataKind> erasing_;
    std::uint32_t eraseStart_ = 0;
    // Areas erased by a prepare command and not yet written, by DataKind code.
    std::array<bool, 5> prepared_{};

    std::optional<DataReception> reception_;
    bool receptionProgrammed_ = false;
    // Data without a start command is reported once per stretch, not per block.
    bool strayDataReported_ = false;

    std::deque<PendingReply> replies_;
    // A mode change takes effect once the command that asked for it is recorded.
    std::optional<PrinterMode> pendingRestart_;

    SessionScript* script_ = nullptr;
    // Set while the printer takes a scripted write: the replies it gives
    // instead of its own, and how long a restart it causes lasts.
    std::optional<std::vector<Bytes>> scriptedReplies_;
    std::optional<std::uint32_t> scriptedRestartMs_;
};

}  // namespace korvel::sim
