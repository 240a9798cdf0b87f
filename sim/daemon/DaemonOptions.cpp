/*
 * Turns the daemon's command-line words into a DaemonOptions value. ParseDaemonOptions walks the
 * arguments and splits "--name=value" forms. It handles the help and printing flags itself and
 * looks every other name up in a table of Setter functions, each of which validates one value and
 * writes it into the options or their scenario. A setter returns an error text or an empty string,
 * and the first error ends parsing with no options. ScenarioOf then derives each further printer's
 * scenario from the parsed one by counting its unit number up.
 */
#include "sim/daemon/DaemonOptions.h"

#include "sim/daemon/FaultOption.h"
#include "sim/daemon/TextNumbers.h"
#include "sim/daemon/VersionOption.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

namespace korvel::sim {
namespace {

using Setter = std::function<std::string(DaemonOptions&, const std::string&)>;

std::string Invalid(const std::string& option, const std::string& value, const std::string& expected)
{
    return "invalid value \"" + value + "\" for " + option + ": expected " + expected;
}

// ApplyVersionOption returns what it expected when it rejects the text and an empty string when it
// accepts it, so success passes through unchanged.
std::string SetVersion(DaemonOptions& options, const std::string& value)
{
    const std::string expected = ApplyVersionOption(value, options.scenario.firmware);
    return expected.empty() ? expected : Invalid("--version", value, expected);
}

// KIND=CHECKSUM/TEXT
std::string AddKnownImage(DaemonOptions& options, const std::string& value)
{
    // The slash is searched from the equals sign on. With "DATA1=6CA8/450F12", equals is 5 and
    // slash 10, so the checksum text is substr(6, 4) = "6CA8" and the version is "450F12".
    const std::size_t equals = value.find('=');
    const std::size_t slash = value.find('/', equals == std::string::npos ? 0 : equals);
    const auto kind = ParseKindName(value.substr(0, equals));
    const std::string expected = "KIND=CHECKSUM/VERSION, such as DATA1=6CA8/450F12";
    if (equals == std::string::npos || slash == std::string::npos || !kind) {
        return Invalid("--known-image", value, expected);
    }
    const auto checksum = ParseHexDigits(value.substr(equals + 1, slash - equals - 1), 4);
    const std::string text = value.substr(slash + 1);
    // A version text longer than six characters is rejected; an empty one passes this test.
    if (!checksum || text.size() > 6) {
        return Invalid("--known-image", value, expected);
    }
    // Each valid --known-image adds one more entry to the catalogue, which starts as
    // FirmwareCatalogue::Default().
    options.catalogue.Add(*kind, static_cast<std::uint16_t>(*checksum), text);
    return {};
}

// Makes a setter that stores a non-empty value into the given string member. The option pointer is
// captured, so it must outlive the setter, as the string literals passed here do.
Setter FileName(const char* option, std::string DaemonOptions::*field)
{
    return [option, field](DaemonOptions& options, const std::string& value) -> std::string {
        if (value.empty()) {
            return std::string(option) + " needs a file name";
        }
        options.*field = value;
        return {};
    };
}

// Makes a setter that parses a number no greater than max and casts it to the member's type; max
// must fit in Field because the cast is unchecked.
template <typename Field>
Setter Number(const char* option, Field DaemonOptions::*field, std::uint64_t max)
{
    return [option, field, max](DaemonOptions& options, const std::string& value) -> std::string {
        const auto number = ParseNumber(value, max);
        if (!number) {
            return Invalid(option, value, "a number from 0 to " + std::to_string(max));
        }
        options.*field = static_cast<Field>(*number);
        return {};
    };
}

// Like Number, but writes into a member of the options' scenario rather than of DaemonOptions
// itself.
template <typename Field>
Setter ScenarioNumber(const char* option, Field PrinterScenario::*field, std::uint64_t max)
{
    return [option, field, max](DaemonOptions& options, const std::string& value) -> std::string {
        const auto number = ParseNumber(value, max);
        if (!number) {
            return Invalid(option, value, "a number from 0 to " + std::to_string(max));
        }
        options.scenario.*field = static_cast<Field>(*number);
        return {};
    };
}

// Same pattern for hexadecimal text of 1 to digits digits, so four digits bound the value at
// 0xFFFF.
template <typename Field>
Setter ScenarioHex(const char* option, Field PrinterScenario::*field, std::size_t digits)
{
    return [option, field, digits](DaemonOptions& options, const std::string& value) -> std::string {
        const auto number = ParseHexDigits(value, digits);
        if (!number) {
            return Invalid(option, value, "1 to " + std::to_string(digits) + " hexadecimal digits");
        }
        options.scenario.*field = static_cast<Field>(*number);
        return {};
    };
}

// Every option that takes a value, keyed by its name without any "=value" part; built once and
// shared by all calls of ParseDaemonOptions.
const std::map<std::string, Setter>& ValueOptions()
{
    static const std::map<std::string, Setter> options{
        {"--socket",
         [](DaemonOptions& o, const std::string& v) -> std::string {
             if (v.empty()) {
                 return "--socket needs a path";
             }
             o.socketPath = v;
             return {};
         }},
        {"--printers", Number("--printers", &DaemonOptions::printers, kMaxPrinters)},
        {"--vendor-id", ScenarioHex("--vendor-id", &PrinterScenario::vendorId, 4)},
        {"--product-id", ScenarioHex("--product-id", &PrinterScenario::productId, 4)},
        {"--model-code", ScenarioHex("--model-code", &PrinterScenario::modelCode, 2)},
        {"--type-letter",
         [](DaemonOptions& o, const std::string& v) -> std::string {
             // The type letter is stored as a single char, so exactly one byte is accepted.
             if (v.size() != 1) {
                 return Invalid("--type-letter", v, "one character");
             }
             o.scenario.typeLetter = v[0];
             return {};
         }},
        {"--unit-number",
         [](DaemonOptions& o, const std::string& v) -> std::string {
             // Six characters is the most a unit number may have, the same width ScenarioOf trims
             // counted numbers to.
             if (v.size() > 6) {
                 return Invalid("--unit-number", v, "at most 6 characters");
             }
             o.scenario.unitNumber = v;
             return {};
         }},
        {"--error-code", ScenarioNumber("--error-code", &PrinterScenario::errorCode, 0xFFFF)},
        {"--version", SetVersion},
        {"--known-image", AddKnownImage},
        {"--restart-ms", ScenarioNumber("--restart-ms", &PrinterScenario::restartMs, 3600000)},
        {"--erase-ms", ScenarioNumber("--erase-ms", &PrinterScenario::eraseMs, 3600000)},
        {"--link-rate", ScenarioNumber("--link-rate", &PrinterScenario::linkRate, 0xFFFFFFFF)},
        {"--fault", [](DaemonOptions& o, const std::string& v) { return ApplyFaultOption(v, o.scenario); }},
        {"--record", FileName("--record", &DaemonOptions::recordPath)},
        {"--replay", FileName("--replay", &DaemonOptions::replayPath)},
        {"--after-mismatch",
         [](DaemonOptions& o, const std::string& v) -> std::string {
             if (v != "stop" && v != "strict") {
                 return Invalid("--after-mismatch", v, "stop or strict");
             }
             // Only the two accepted words reach here, so any value other than "stop" means
             // strict.
             o.afterMismatch = v == "stop" ? AfterMismatch::Stop : AfterMismatch::Strict;
             return {};
         }},
        {"--ready-fd", Number("--ready-fd", &DaemonOptions::readyFd, 1023)},
    };
    return options;
}

// True only for a non-empty string of ASCII digits; ScenarioOf uses it to decide whether a unit
// number can be counted up.
bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

PrinterScenario DaemonOptions::ScenarioOf(int index) const
{
    PrinterScenario printer = scenario;
    const std::string& unit = scenario.unitNumber;
    // Printer 0, and any unit number with a non-digit such as "A-17", keep the shared scenario's
    // unit number unchanged.
    if (index > 0 && AllDigits(unit)) {
        // Keep the width: 601001, 601002, ...
        std::string next = std::to_string(std::stoull(unit) + static_cast<unsigned>(index));
        // Leading zeros dropped by the numeric conversion are put back: "000123" with index 2
        // becomes "125", padded to "000125".
        if (next.size() < unit.size()) {
            next.insert(0, unit.size() - next.size(), '0');
        }
        // Only the last six characters are kept, so counting past the width wraps: "999999" with
        // index 1 gives "1000000", stored as "000000".
        printer.unitNumber = next.substr(next.size() > 6 ? next.size() - 6 : 0);
    }
    return printer;
}

ParsedOptions ParseDaemonOptions(const std::vector<std::string>& args)
{
    DaemonOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only words starting with "--" are split at their first '=', so "--socket=/a=b" gives the
        // name "--socket" and the value "/a=b", while "-h" is left whole.
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        // A value given to --help is ignored, and parsing goes on so that a later bad option still
        // reports its error.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--printing") {
            if (value) {
                return {std::nullopt, "--printing takes no value"};
            }
            options.scenario.printing = true;
            continue;
        }
        const auto& known = ValueOptions();
        const auto setter = known.find(name);
        if (setter == known.end()) {
            // The message quotes the whole argument as given, value included.
            return {std::nullopt, "unknown option \"" + args[i] + "\""};
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                return {std::nullopt, name + " needs a value"};
            }
            // The next word is taken as the value even when it starts with "--", so "--socket
            // --printers" sets the socket path to "--printers".
            value = args[++i];
        }
        if (std::string error = setter->second(options, *value); !error.empty()) {
            return {std::nullopt, error};
        }
    }
    return {options, {}};
}

// Built at call time because it joins FaultOptionHelp's lines in between the option lines.
std::string DaemonUsage()
{
    return "Usage: korvel-printer-sim [OPTION...]\n"
           "       korvel-printer-sim ctl [--socket PATH] COMMAND [ARG...]\n"
           "       korvel-printer-sim compare EXPECTED ACTUAL\n"
           "\n"
           "Serves simulated KORVEL QL-7 printers to the simulator's libPrnChan.so.\n"
           "\n"
           "Options:\n"
           "  --socket PATH          listen here (default: $KORVEL_SIM_SOCKET, else\n"
           "                         $XDG_RUNTIME_DIR/korvel-printer-sim.sock, else\n"
           "                         /tmp/korvel-printer-sim-UID.sock)\n"
           "  --printers N           number of printers, 0 to 16 (default 1)\n"
           "  --vendor-id HEX        USB vendor id (default 1F0C)\n"
           "  --product-id HEX       USB product id (default 52A7)\n"
           "  --model-code HEX       model code of the state reply (default 5F)\n"
           "  --type-letter C        type letter (default A)\n"
           "  --unit-number TEXT     unit number, counted up for further printers (default 601001)\n"
           "  --error-code N         error code the printer reports (default 0)\n"
           "  --printing             the printer is printing\n"
           "  --version KIND=TEXT[/CHECKSUM]\n"
           "                         firmware the printer holds, such as DATA1=450C12/2F3A\n"
           "                         (default DATA1=450C12/2F3A DATA2=452B11/9C41\n"
           "                         DATA3=453A11/5D20 DATA4=454E11/A216)\n"
           "  --known-image KIND=CHECKSUM/VERSION\n"
           "                         teach the printer another image (it knows the package's)\n"
           "  --restart-ms MS        restart time after a mode change (default 5000)\n"
           "  --erase-ms MS          erase time after a prepare command (default 1500)\n"
           "  --link-rate BYTES      data pipe throughput in bytes per second (default 0: unlimited)\n"
           "  --fault FAULT           misbehave on purpose; may be given several times:\n"
           + FaultOptionHelp()
           + "  --record FILE          write every transfer as a JSON line to FILE\n"
             "  --replay FILE          printer 0 plays back a recorded session (a USB trace or a\n"
             "                         --record file): the recorded replies, restarts and unplugs;\n"
             "                         status 0 when the tool did just what was recorded, else 1\n"
             "  --after-mismatch stop|strict\n"
             "                         where the tool leaves the recording, the printer leaves the\n"
             "                         bus (stop, the default) or answers on its own (strict)\n"
             "  --ready-fd N           write \"ready\" and a line end to descriptor N once listening\n"
             "  --help                 show this text\n"
             "\n"
             "Control commands (korvel-printer-sim ctl ...):\n"
             "  list                   one line per printer: state, mode, identity, versions, faults\n"
             "  errors                 the protocol errors seen so far\n"
             "  unplug N | plug N      take printer N off the bus or put it back (it starts afresh)\n"
             "  start-printing N | stop-printing N\n"
             "  raise-error N CODE | clear-error N\n"
             "  fault N FAULT           give printer N a fault (FAULT as for --fault)\n"
             "  version N KIND=TEXT[/CHECKSUM]\n"
             "                         printer N holds this firmware from now on\n"
             "\n"
             "korvel-printer-sim compare EXPECTED ACTUAL lines up two recordings of a session\n"
             "(USB traces or --record files) and prints where they first differ: status 0\n"
             "when every transfer matches, 1 at a difference, 2 when a file is damaged.\n";
}

}  // namespace korvel::sim
