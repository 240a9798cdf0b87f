// The simulator daemon: printers on a PrinterBus served over the listening
// socket, in one thread around poll(2). Each accepted connection first sends one
// request; an open turns it into a pipe of one printer (a packet is a transfer),
// a control or describe request is answered and closed. Pipes of a printer whose
// session has ended (a mode change, an unplug) are closed at once, which is what
// the host sees as the printer dropping off the bus; so is a pipe that halted.
#pragma once

#include "platform/UniqueFd.h"
#include "sim/daemon/DaemonOptions.h"
#include "sim/daemon/ListeningSocket.h"
#include "sim/daemon/RecordFile.h"
#include "sim/model/PrinterBus.h"
#include "sim/wire/SimWire.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pollfd;

namespace korvel {
class Clock;
}

namespace korvel::sim {

class SimDaemon {
public:
    SimDaemon(const DaemonOptions& options, Clock& clock);
    SimDaemon(const SimDaemon&) = delete;
    SimDaemon& operator=(const SimDaemon&) = delete;

    // With --replay, reads the recording printer 0 plays back; false with the
    // reason (the damaged line) in error. Before Start.
    bool LoadReplay(std::string& error);
    // Opens the record file and listens; false with the reason in error.
    bool Start(std::string& error);
    // Serves until stopFd becomes readable.
    void Serve(int stopFd);

    // With --replay: ends the playback (a session that stopped short is a
    // difference) and tells whether the tool did just what was recorded.
    std::optional<bool> FinishReplay();

    const std::string& socketPath() const { return socket_.path(); }
    PrinterBus& bus() { return bus_; }

private:
    struct Connection {
        UniqueFd fd;
        bool isPipe = false;  // false until its open request succeeded
        int printer = -1;
        PipeKind pipe = PipeKind::Control;
        std::uint64_t session = 0;
        std::uint64_t openedOrder = 0;
        std::deque<wire::Message> outbox;
        bool closing = false;  // close once the outbox is empty
        bool hungUp = false;   // the host has closed its end; read what is left
    };

    std::vector<pollfd> PollSet();
    int PollTimeoutMs();
    void DeliverReplies();
    void DropStalePipes();
    bool WriteReady(const Connection& connection);
    // Holds the printer's data pipe for the link's time of the transfer just
    // read; queuedBehind when the host has the next one queued already.
    void Throttle(int printer, std::size_t size, bool queuedBehind);

    // Connection I/O, in SimDaemonConnections.cpp.
    void AcceptClients();
    void Handle(Connection& connection, short revents);
    void HandleRequest(Connection& connection);
    void HandleOpen(Connection& connection, const wire::Request& request);
    void HandleDescribe(Connection& connection, const wire::Request& request);
    // The printer an open or describe names, numbered as the vendor library
    // numbers them; null when there is none.
    SimulatedPrinter* Choose(const wire::Request& request);
    void HandleTransfer(Connection& connection, short revents);
    void Reply(Connection& connection, const wire::Reply& reply, bool thenClose);
    void Flush(Connection& connection);

    DaemonOptions options_;
    Clock& clock_;
    PrinterBus bus_;
    ListeningSocket socket_;
    RecordFile recordFile_;
    std::unique_ptr<ReplayScript> replay_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::uint64_t nextOrder_ = 1;
    std::vector<std::uint8_t> buffer_;
    // The data pipe's link of each printer.
    struct Link {
        std::optional<std::uint32_t> readyAt;  // nothing more is read before it; reset once passed
        std::optional<std::uint32_t> freeAt;   // where the last transfer's time on the link ends
        std::uint64_t remainder = 0;           // sub-millisecond carry of the rate
        bool queuedBehind = false;             // the next transfer was queued when the last was read
    };
    std::vector<Link> links_;
};

}  // namespace korvel::sim
