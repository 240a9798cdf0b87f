// A recorded session that a printer plays back instead of answering on its
// own: it checks each write of the host against the recording, hands over the
// replies recorded for it, and says when the printer left the bus or came back.
#pragma once

#include "sim/model/ReplyBuilder.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvel::sim {

// What the recording shows of the printer between transfers.
struct ScriptedEvent {
    enum class Kind { Unplug, Plug, PrintingStarted, PrintingStopped, ErrorCode };
    Kind kind = Kind::Unplug;
    std::uint16_t errorCode = 0;
};

struct ScriptedWrite {
    enum class Outcome {
        Recorded,     // the printer takes it as usual and answers with the recorded replies
        NotAccepted,  // the pipe stopped reading here in the recording
        Stalled,      // the pipe halted here in the recording
        Gone,         // no printer to take it: the recording shows it gone, or the replay stopped it
        Unscripted,   // the session has left the recording; the printer answers on its own
    };
    Outcome outcome = Outcome::Recorded;
    std::vector<Bytes> replies;
    // How long the restart that this write causes lasts, when the recording shows it.
    std::optional<std::uint32_t> restartMs;
};

class SessionScript {
public:
    virtual ~SessionScript() = default;

    // Events the recording shows by nowMs (the printer record's clock). With
    // beforeWrite, every event up to the next recorded transfer is due: the
    // host is writing, so the recording has reached that transfer.
    virtual std::vector<ScriptedEvent> DueEvents(std::uint64_t nowMs, bool beforeWrite) = 0;

    virtual ScriptedWrite Write(const std::uint8_t* bytes, std::size_t size, std::uint64_t nowMs) = 0;
};

}  // namespace korvel::sim
