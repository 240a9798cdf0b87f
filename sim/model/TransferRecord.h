// What the simulated printers saw: every transfer on their pipes with its
// decoding, the events around them (opens, restarts, unplugs), and the protocol
// errors that a strict printer would have choked on. Tests and the daemon's
// record file read it.
#pragma once

#include "link/PrinterReplies.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvel {
class Clock;
}

namespace korvel::sim {

inline constexpr const char* kControlPipeName = "CONTROL";

struct TransferEntry {
    std::uint64_t timeMs = 0;  // since the record was created
    int printer = -1;
    std::string pipe;  // "PIPE00", "PIPE01", "CONTROL", or empty for an event
    std::size_t size = 0;
    // As a USB trace writes them: a command or a reply whole, a data block's start.
    std::string bytes;
    std::string summary;        // what the printer made of it
    std::string protocolError;  // empty when the transfer was sound
    // Set on data transfers: the kind and its bytes accepted so far, this one included.
    std::optional<DataKind> dataKind;
    std::uint64_t dataBytes = 0;

    bool IsEvent() const { return pipe.empty(); }
};

struct ProtocolError {
    std::uint64_t timeMs = 0;
    int printer = -1;
    std::string text;
};

class TransferRecord {
public:
    using Observer = std::function<void(const TransferEntry&)>;

    explicit TransferRecord(Clock& clock);

    // Milliseconds since creation. Reads the clock's 32-bit tick, so it must be
    // called at least once per wrap of the counter (49 days).
    std::uint64_t NowMs();

    // Stamps the time, keeps the entry and tells every observer.
    void Add(TransferEntry entry);
    void AddEvent(int printer, const std::string& summary);

    // Observers run in the order they were added, for every later entry.
    void AddObserver(Observer observer);

    // A long-running daemon keeps only the newest entries; 0 keeps all.
    void SetEntryLimit(std::size_t limit) { entryLimit_ = limit; }

    const std::deque<TransferEntry>& entries() const { return entries_; }
    const std::vector<ProtocolError>& protocolErrors() const { return errors_; }
    // One line per protocol error, "none" when there was none.
    std::string ErrorSummary() const;

private:
    Clock& clock_;
    std::uint32_t lastTick_;
    std::uint64_t elapsedMs_ = 0;
    std::size_t entryLimit_ = 0;
    std::deque<TransferEntry> entries_;
    std::vector<ProtocolError> errors_;
    std::vector<Observer> observers_;
};

}  // namespace korvel::sim
