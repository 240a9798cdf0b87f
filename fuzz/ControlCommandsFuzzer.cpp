// The simulator's control commands on any words, against a bus of two printers.
// The input is text: one command per line, its words separated by spaces.
#include "FuzzCheck.h"
#include "platform/VirtualClock.h"
#include "sim/daemon/ControlCommands.h"
#include "sim/model/PrinterBus.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Keeps empty parts: "a  b" gives "a", "", "b"; an empty text gives one empty part; a trailing
// separator gives a trailing empty part.
std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further separator, find returns npos, which min turns into the text's end, so
        // the last part runs to the end.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvel;
    VirtualClock clock;
    sim::PrinterBus bus(clock);
    bus.AddPrinter();
    bus.AddPrinter();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : Split(text, '\n')) {
        std::vector<std::string> words = Split(line, ' ');
        // An empty line becomes a command with no words rather than one empty word.
        if (words.size() == 1 && words[0].empty()) {
            words.clear();
        }
        const sim::wire::Reply reply = sim::ExecuteControl(bus, words);
        fuzz::Require(!reply.text.empty(), "a control command answered nothing");
        // Each command runs one second after the previous one, so time-driven printer state moves
        // between commands.
        clock.Advance(1000);
    }
    // Every printer must still describe itself after any sequence of commands.
    for (int index = 0; index < bus.printerCount(); ++index) {
        fuzz::Require(!bus.printer(index)->Describe().empty(), "a printer describes itself as nothing");
    }
    return 0;
}
