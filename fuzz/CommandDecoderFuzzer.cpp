// The simulated printer's command decoder on any transfer, and the printer model
// behind it on any sequence of transfers, reads, pauses and reopened pipes.
//
// The input is a list of steps, each a letter and a 16-bit big-endian number N:
//   'W' N and N bytes: one transfer on PIPE00     'R' N: a read of N bytes on PIPE01
//   'T' N: N * 10 ms pass                         'O' N: both pipes are opened again
//   'U' N: the printer is unplugged (N odd) or plugged in (N even)
//   'F' N: the faults whose bits are set in N (see Faults below)
// Any other letter is skipped.
#include "FuzzCheck.h"
#include "platform/VirtualClock.h"
#include "sim/model/CommandDecoder.h"
#include "sim/model/PrinterBus.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvel::fuzz {
namespace {

void CheckDecoding(const std::uint8_t* bytes, std::size_t size)
{
    const sim::DecodedCommand command = sim::DecodeCommand(bytes, size);
    Require(!command.text.empty(), "a decoded transfer without a description");
    Require((size == 0) == (command.type == sim::CommandType::Empty), "emptiness decoded wrongly");
    if (size > 0 && bytes[0] != 0x1B) {
        Require(command.type == sim::CommandType::Data, "a transfer without ESC is not data");
    }
    const bool dataCommand =
        command.type == sim::CommandType::PrepareData || command.type == sim::CommandType::StartData;
    Require(command.kind.has_value() == dataCommand, "a kind on a command that has none");
    Require(sim::HexBytes(bytes, size).size() <= 8 * 3 + 3, "a hex dump longer than its limit");
}

// Bit 0 stop reading, 1 bad reply header, 2 never answer, 3 ignore the leave
// command, 4 wrong versions after a download, 5 slow restart; bits 8 to 15 cut
// replies to that many bytes.
void SetFaults(sim::PrinterScenario& scenario, std::size_t bits)
{
    sim::PrinterFaults& faults = scenario.faults;
    faults.stopReading = (bits & 0x01U) != 0;
    faults.badReplyHeader = (bits & 0x02U) != 0;
    faults.neverAnswer = (bits & 0x04U) != 0;
    faults.ignoreLeave = (bits & 0x08U) != 0;
    faults.wrongVersionsAfterDownload = (bits & 0x10U) != 0;
    scenario.restartMs = (bits & 0x20U) != 0 ? sim::kSlowRestartMs : sim::PrinterScenario{}.restartMs;
    faults.shortReplySize = bits >> 8;
}

class Session {
public:
    explicit Session(sim::SimulatedPrinter& printer) : printer_(printer) { Reopen(); }

    void Reopen()
    {
        writeSession_ = printer_.Open(sim::PipeKind::Write);
        readSession_ = printer_.Open(sim::PipeKind::Read);
    }

    void Write(const std::uint8_t* bytes, std::size_t size)
    {
        if (writeSession_) {
            printer_.Write(*writeSession_, sim::PipeKind::Write, bytes, size);
        }
    }

    void SetPlugged(bool plugged)
    {
        if (plugged) {
            printer_.Plug();
        } else {
            printer_.Unplug();
        }
    }

    void Read(std::size_t size)
    {
        if (readSession_) {
            const sim::ReadResult result = printer_.Read(*readSession_, sim::PipeKind::Read, size);
            Require(result.bytes.size() <= size, "a read delivered more than it asked for");
        }
    }

private:
    sim::SimulatedPrinter& printer_;
    std::optional<std::uint64_t> writeSession_;
    std::optional<std::uint64_t> readSession_;
};

}  // namespace
}  // namespace korvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvel;
    fuzz::CheckDecoding(data, size);

    VirtualClock clock;
    sim::PrinterBus bus(clock);
    sim::SimulatedPrinter& printer = bus.AddPrinter();
    fuzz::Session session(printer);
    std::size_t offset = 0;
    while (size - offset >= 3) {
        const std::uint8_t step = data[offset];
        const std::size_t number = static_cast<std::size_t>(data[offset + 1]) << 8 | data[offset + 2];
        offset += 3;
        switch (step) {
        case 'W': {
            const std::size_t length = std::min(number, size - offset);
            fuzz::CheckDecoding(data + offset, length);
            session.Write(data + offset, length);
            offset += length;
            break;
        }
        case 'R':
            session.Read(number);
            break;
        case 'T':
            clock.Advance(static_cast<std::uint32_t>(number) * 10U);
            break;
        case 'O':
            session.Reopen();
            break;
        case 'U':
            session.SetPlugged(number % 2 == 0);
            break;
        case 'F':
            fuzz::SetFaults(printer.scenario(), number);
            break;
        default:
            offset -= 2;  // not a step: go on from the next byte
            break;
        }
    }
    return 0;
}
