#include "sim/daemon/SimDaemon.h"

#include "platform/Clock.h"
#include "sim/wire/SocketPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sys/socket.h>

namespace korvel::sim {
namespace {

// Timed state (a restart, an erase) shows up in the record within this time even
// when nobody asks the printer anything.
constexpr int kIdlePollMs = 250;
// How late past the moment the link came free a transfer may be read and still
// count as having waited for it: poll's rounding, and a busy machine.
constexpr std::int32_t kLinkSlackMs = 20;

// A daemon left running for days keeps the newest entries only.
constexpr std::size_t kRecordEntryLimit = 100000;

}  // namespace

SimDaemon::SimDaemon(const DaemonOptions& options, Clock& clock)
    : options_(options), clock_(clock), bus_(clock, options.catalogue), buffer_(wire::kMaxMessageSize + 1)
{
    for (int index = 0; index < options.printers; ++index) {
        bus_.AddPrinter(options.ScenarioOf(index));
    }
    links_.resize(static_cast<std::size_t>(options.printers));
    bus_.record().SetEntryLimit(kRecordEntryLimit);
}

bool SimDaemon::Start(std::string& error)
{
    if (!options_.recordPath.empty()) {
        if (!recordFile_.Open(options_.recordPath, error)) {
            return false;
        }
        bus_.record().AddObserver([this](const TransferEntry& entry) { recordFile_.Write(entry); });
    }
    bus_.record().AddObserver([](const TransferEntry& entry) {
        if (!entry.protocolError.empty()) {
            std::fprintf(stderr, "korvel-printer-sim: protocol error: printer %d: %s\n", entry.printer,
                         entry.protocolError.c_str());
        }
    });
    const std::string path = options_.socketPath.empty() ? DefaultSocketPath() : options_.socketPath;
    return socket_.Listen(path, error);
}

bool SimDaemon::LoadReplay(std::string& error)
{
    if (options_.replayPath.empty()) {
        return true;
    }
    SimulatedPrinter* printer = bus_.printer(0);
    std::ifstream file(options_.replayPath);
    if (printer == nullptr || !file) {
        error = printer == nullptr ? "--replay needs a printer" : "cannot read " + options_.replayPath;
        return false;
    }
    const auto recording = ReadRecording(file, error);
    if (!recording) {
        error = options_.replayPath + ", " + error;
        return false;
    }
    replay_ = std::make_unique<ReplayScript>(*recording, options_.afterMismatch, [this](const std::string& text) {
        std::cerr << "korvel-printer-sim: " << text << std::flush;
        bus_.record().AddEvent(0, text.substr(0, text.find_last_not_of('\n') + 1));
    });
    printer->Follow(replay_.get());
    std::cerr << "korvel-printer-sim: replaying " << replay_->transferCount() << " transfers of printer "
              << replay_->printer() << " from " << options_.replayPath << "\n";
    return true;
}

std::optional<bool> SimDaemon::FinishReplay()
{
    if (!replay_) {
        return std::nullopt;
    }
    replay_->Finish();
    return replay_->Matched();
}

void SimDaemon::Serve(int stopFd)
{
    for (;;) {
        std::vector<pollfd> fds = PollSet();
        fds.push_back({stopFd, POLLIN, 0});
        const int ready = poll(fds.data(), fds.size(), PollTimeoutMs());
        if (ready < 0 && errno != EINTR) {
            std::perror("korvel-printer-sim: poll");
            return;
        }
        if (fds.back().revents != 0) {
            return;
        }
        if (ready > 0) {
            if (fds[0].revents & POLLIN) {
                AcceptClients();
            }
            // Entries 1..n follow connections_ as PollSet built them; new clients
            // were appended behind them.
            for (std::size_t i = 1; i + 1 < fds.size(); ++i) {
                if (fds[i].revents != 0) {
                    Handle(*connections_[i - 1], fds[i].revents);
                }
            }
        }
        for (int index = 0; index < bus_.printerCount(); ++index) {
            bus_.printer(index)->IsPresent();  // lets timed state catch up
        }
        DeliverReplies();
        DropStalePipes();
        std::erase_if(connections_, [](const auto& connection) { return !connection->fd.valid(); });
    }
}

bool SimDaemon::WriteReady(const Connection& connection)
{
    const auto index = static_cast<std::size_t>(connection.printer);
    SimulatedPrinter* printer = bus_.printer(connection.printer);
    if (printer == nullptr || printer->scenario().faults.stopReading) {
        return false;
    }
    std::optional<std::uint32_t>& readyAt = links_[index].readyAt;
    if (readyAt && static_cast<std::int32_t>(clock_.TickCount() - *readyAt) < 0) {
        return false;
    }
    readyAt.reset();
    return true;
}

std::vector<pollfd> SimDaemon::PollSet()
{
    std::vector<pollfd> fds;
    fds.push_back({socket_.fd(), POLLIN, 0});
    for (const auto& connection : connections_) {
        short events = POLLRDHUP;
        // A data pipe is read only while the printer takes data in; otherwise the
        // host's writes back up until they time out, as on a real link.
        const bool held = connection->isPipe && connection->pipe == PipeKind::Write && !WriteReady(*connection);
        if (!held) {
            events |= POLLIN;
        }
        if (!connection->outbox.empty()) {
            events |= POLLOUT;
        }
        // A host that has closed a held pipe would wake poll at once, again and
        // again; it is left out until its last transfers can be read.
        const int fd = held && connection->hungUp ? -1 : connection->fd.get();
        fds.push_back({fd, events, 0});
    }
    return fds;
}

int SimDaemon::PollTimeoutMs()
{
    int timeout = kIdlePollMs;
    const std::uint32_t now = clock_.TickCount();
    for (const Link& link : links_) {
        if (link.readyAt) {
            const auto left = static_cast<std::int32_t>(*link.readyAt - now);
            timeout = std::clamp(left, 0, timeout);
        }
    }
    return timeout;
}

void SimDaemon::Throttle(int printer, std::size_t size, bool queuedBehind)
{
    const std::uint32_t rate = bus_.printer(printer)->scenario().linkRate;
    if (rate == 0) {
        return;
    }
    Link& link = links_[static_cast<std::size_t>(printer)];
    const std::uint64_t total = static_cast<std::uint64_t>(size) * 1000U + link.remainder;
    link.remainder = total % rate;
    const std::uint32_t now = clock_.TickCount();
    // A host that keeps the link busy gets its full rate. The daemon reads a
    // transfer a little after the link came free (poll's rounding, a busy
    // machine); one that was already queued behind the last transfer, or is
    // read only a little late, is taken to have waited for the link rather
    // than to start now, or the link would lose that much on every transfer.
    const bool waited =
        link.freeAt && (link.queuedBehind || static_cast<std::int32_t>(now - *link.freeAt) <= kLinkSlackMs);
    const std::uint32_t from = waited ? *link.freeAt : now;
    link.freeAt = from + static_cast<std::uint32_t>(total / rate);
    link.readyAt = link.freeAt;
    link.queuedBehind = queuedBehind;
}

void SimDaemon::DeliverReplies()
{
    for (int index = 0; index < bus_.printerCount(); ++index) {
        SimulatedPrinter& printer = *bus_.printer(index);
        if (printer.pendingReplies() == 0) {
            continue;
        }
        // The newest read pipe is the one the host is reading.
        Connection* target = nullptr;
        for (const auto& connection : connections_) {
            if (connection->fd.valid() && connection->isPipe && connection->printer == index
                && connection->pipe == PipeKind::Read && printer.IsCurrent(connection->session)
                && (target == nullptr || connection->openedOrder > target->openedOrder)) {
                target = connection.get();
            }
        }
        if (target == nullptr) {
            continue;  // kept until the host opens its read pipe
        }
        while (printer.pendingReplies() > 0) {
            ReadResult reply = printer.Read(target->session, PipeKind::Read, wire::kMaxMessageSize);
            if (reply.outcome != ReadResult::Outcome::Reply) {
                break;
            }
            target->outbox.push_back(std::move(reply.bytes));
        }
        Flush(*target);
    }
}

void SimDaemon::DropStalePipes()
{
    for (const auto& connection : connections_) {
        if (connection->fd.valid() && connection->isPipe
            && !bus_.printer(connection->printer)->IsCurrent(connection->session)) {
            shutdown(connection->fd.get(), SHUT_RDWR);
            connection->fd.Reset();
        }
    }
}

}  // namespace korvel::sim
