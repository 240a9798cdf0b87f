/*
 * Carries out one control command given as words. "list" and "errors" read the whole bus; every
 * other command names a printer and is looked up in a table of PrinterCommand entries.
 * ExecuteControl checks the word count against the entry's extraWords and finds the printer by its
 * number. It then runs the entry's apply function, whose non-empty result goes back as a failed
 * reply. A printer command that succeeds answers with the printer's new description.
 */
#include "sim/daemon/ControlCommands.h"

#include "sim/daemon/FaultOption.h"
#include "sim/daemon/TextNumbers.h"
#include "sim/daemon/VersionOption.h"

#include <functional>
#include <map>

namespace korvel::sim {
namespace {

using Words = std::vector<std::string>;

wire::Reply Fail(const std::string& text)
{
    return {false, text};
}

std::string ListPrinters(PrinterBus& bus)
{
    std::string text;
    for (int index = 0; index < bus.printerCount(); ++index) {
        text += bus.printer(index)->Describe() + "\n";
    }
    return text.empty() ? "no printers\n" : text;
}

// words[0] is the command name and words[1] the printer number, and extraWords more follow, so
// apply may read words[2] only when extraWords is 1.
struct PrinterCommand {
    std::size_t extraWords;  // after the printer number
    const char* usage;
    std::function<std::string(SimulatedPrinter&, const Words&)> apply;  // an error text or ""
};

const std::map<std::string, PrinterCommand>& PrinterCommands()
{
    // Built once on first use and kept for the program's life, so ExecuteControl can hold
    // references into it.
    static const std::map<std::string, PrinterCommand> commands{
        {"unplug",
         {0, "unplug N",
          [](SimulatedPrinter& p, const Words&) {
              p.Unplug();
              return std::string();
          }}},
        {"plug",
         {0, "plug N",
          [](SimulatedPrinter& p, const Words&) {
              p.Plug();
              return std::string();
          }}},
        {"start-printing",
         {0, "start-printing N",
          [](SimulatedPrinter& p, const Words&) {
              p.SetPrinting(true);
              return std::string();
          }}},
        {"stop-printing",
         {0, "stop-printing N",
          [](SimulatedPrinter& p, const Words&) {
              p.SetPrinting(false);
              return std::string();
          }}},
        {"raise-error",
         {1, "raise-error N CODE",
          [](SimulatedPrinter& p, const Words& words) {
              // Zero is refused even where ParseNumber would allow it; clear-error is the command
              // that sets code 0.
              const auto code = ParseNumber(words[2], 0xFFFF);
              if (!code || *code == 0) {
                  return "an error code is a number from 1 to 65535, not \"" + words[2] + "\"";
              }
              p.SetErrorCode(static_cast<std::uint16_t>(*code));
              return std::string();
          }}},
        {"clear-error",
         {0, "clear-error N",
          [](SimulatedPrinter& p, const Words&) {
              p.SetErrorCode(0);
              return std::string();
          }}},
        {"fault",
         {1, "fault N FAULT",
          [](SimulatedPrinter& p, const Words& words) { return ApplyFaultOption(words[2], p.scenario()); }}},
        {"version",
         {1, "version N KIND=TEXT[/CHECKSUM]",
          [](SimulatedPrinter& p, const Words& words) {
              // auto deduces a non-reference type, so the edit is made on a copy and a rejected
              // version text leaves the printer's firmware unchanged.
              auto firmware = p.firmware();
              const std::string expected = ApplyVersionOption(words[2], firmware);
              if (!expected.empty()) {
                  return "expected " + expected + ", not \"" + words[2] + "\"";
              }
              p.SetFirmware(firmware);
              return std::string();
          }}},
    };
    return commands;
}

}  // namespace

wire::Reply ExecuteControl(PrinterBus& bus, const Words& words)
{
    if (words.empty()) {
        return Fail("no control command given");
    }
    const std::string& name = words[0];
    if (name == "list" || name == "errors") {
        if (words.size() != 1) {
            return Fail("usage: " + name);
        }
        return {true, name == "list" ? ListPrinters(bus) : bus.record().ErrorSummary() + "\n"};
    }
    const auto& commands = PrinterCommands();
    const auto command = commands.find(name);
    if (command == commands.end()) {
        return Fail("unknown control command \"" + name + "\"; try list, errors, unplug, plug, start-printing, "
                    "stop-printing, raise-error, clear-error, fault or version");
    }
    // For example "raise-error 2 17" has 3 words and raise-error has extraWords 1, so 2 + 1
    // matches.
    if (words.size() != 2 + command->second.extraWords) {
        return Fail(std::string("usage: ") + command->second.usage);
    }
    // Text that fails to parse or exceeds 1024 gives a null printer here, and this code treats a
    // null pointer from bus.printer the same way, as no such printer.
    const auto index = ParseNumber(words[1], 1024);
    SimulatedPrinter* printer = index ? bus.printer(static_cast<int>(*index)) : nullptr;
    if (printer == nullptr) {
        return Fail("no printer \"" + words[1] + "\"; the simulator has " + std::to_string(bus.printerCount()));
    }
    if (std::string error = command->second.apply(*printer, words); !error.empty()) {
        return Fail(error);
    }
    return {true, printer->Describe() + "\n"};
}

}  // namespace korvel::sim
