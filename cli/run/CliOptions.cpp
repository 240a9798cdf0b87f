/*
 * ParseCliOptions walks the arguments from index 1, stopping at the first error. Each argument
 * either sets a flag, takes a value of its own (--history's optional count, --printer's location)
 * or becomes an error, and TakeHistory and TakePrinter move the index past any value they consume.
 * Only when every argument parsed does CombinationError check which options exclude each other.
 * UsageText builds the help from a switch table and synopses, aligning translated descriptions
 * under a fixed column. IsLocation is the rule for a printer location and is also used outside the
 * parser.
 */
#include "cli/run/CliOptions.h"

#include "cli/views/SafeText.h"
#include "ui/TranslateNoop.h"
#include "workflow/StartupInputs.h"

#include <charconv>
#include <string_view>

namespace korvel::cli {
namespace {

// An option is matched either exactly or by its "=" prefix, tested with rfind at position 0.
constexpr std::string_view kHistoryOption = "--history";
constexpr std::string_view kHistoryPrefix = "--history=";
constexpr std::string_view kPrinterOption = "--printer";
constexpr std::string_view kPrinterPrefix = "--printer=";
// Longer than any bus and port path; the lock's name must fit a socket address.
constexpr std::size_t kMaxLocationLength = 64;

// A count of records: a whole number from 1 on.
bool ParseCount(const std::string& text, std::size_t& count)
{
    // from_chars accepts no sign and no spaces: "5" and "05" give 5, while "+5", "5x", "0" and a
    // value too large for size_t fail, and count is left untouched on failure.
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value == 0) {
        return false;
    }
    count = value;
    return true;
}

bool AllDigits(const std::string& text)
{
    // This only decides whether the next argument is --history's count: "-5" is not digits and
    // stays a separate argument, but "0" is consumed and then refused by ParseCount.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The switches that only set a flag; false for any other argument.
bool SetFlag(const std::string& argument, CliOptions& options)
{
    // Repeating a flag only sets it again; no flag is refused here for being given twice.
    if (argument == "--download") {
        options.download = true;
    } else if (argument == "--json") {
        options.json = true;
    } else if (argument == "--verbose" || argument == "-v") {
        options.verbose = true;
    } else if (argument == "--help" || argument == "-h") {
        options.help = true;
    } else if (argument == "--version") {
        options.version = true;
    } else if (argument == "--list") {
        options.list = true;
    } else if (argument == "--all") {
        options.all = true;
    } else {
        return false;
    }
    return true;
}

// "--history", "--history 5" or "--history=5" at arguments[i]: the count is
// optional. Moves i past a count of its own; an error text for a bad count.
std::string TakeHistory(const std::vector<std::string>& arguments, std::size_t& i, CliOptions& options)
{
    const std::string& argument = arguments[i];
    options.history = true;
    // The caller passes only the bare option or one starting with "--history=", so attached means
    // the count follows the "=", which may be empty: "--history=" is refused with ''.
    const bool attached = argument != kHistoryOption;
    // "--history foo" consumes nothing, and the next pass of the loop reports foo as an unexpected
    // argument.
    if (attached || (i + 1 < arguments.size() && AllDigits(arguments[i + 1]))) {
        const std::string count = attached ? argument.substr(kHistoryPrefix.size()) : arguments[++i];
        if (!ParseCount(count, options.historyCount)) {
            return ShownLine(
                KORVEL_TRANSLATE_NOOP("CommandLine", "--history takes a number of records from 1 on, not '%1'"), count);
        }
    }
    return {};
}

// "--printer LOCATION" or "--printer=LOCATION" at arguments[i].
std::string TakePrinter(const std::vector<std::string>& arguments, std::size_t& i, CliOptions& options)
{
    const std::string& argument = arguments[i];
    // Only the bare form can lack a value; "--printer=" gives an empty location, which IsLocation
    // refuses.
    if (argument == kPrinterOption && i + 1 >= arguments.size()) {
        return ShownLine(
            KORVEL_TRANSLATE_NOOP("CommandLine", "--printer needs a location, as --list shows it (such as usb:1-3.2)"));
    }
    // The next argument is taken whatever it is: "--printer --json" makes "--json" the location,
    // because dashes and letters pass IsLocation.
    const std::string location = argument == kPrinterOption ? arguments[++i] : argument.substr(kPrinterPrefix.size());
    if (!IsLocation(location)) {
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine",
                                               "--printer takes a location as --list shows it (such as usb:1-3.2), "
                                               "not '%1'"),
                         location);
    }
    options.printer = location;
    return {};
}

// The first option given that --all cannot go with; null when none is.
const char* BesideAll(const CliOptions& options)
{
    // When several conflicting options are given, only the first in this order (--printer, --list,
    // --history) is named.
    if (!options.printer.empty()) {
        return "--printer";
    }
    if (options.list) {
        return "--list";
    }
    return options.history ? "--history" : nullptr;
}

// The first option given that --list cannot go with; null when none is.
const char* BesideList(const CliOptions& options)
{
    // --printer is absent from this list, so --list --printer is allowed and narrows the listing.
    if (options.download) {
        return "--download";
    }
    if (options.forced) {
        return kForcedDownloadSwitch;
    }
    return options.history ? "--history" : nullptr;
}

// The first option given that --history cannot go with; null when none is.
const char* BesideHistory(const CliOptions& options)
{
    // --history beside --list or --all never reaches this check, because CombinationError tests
    // --all and --list first.
    if (options.download) {
        return "--download";
    }
    if (options.forced) {
        return kForcedDownloadSwitch;
    }
    return options.printer.empty() ? nullptr : "--printer";
}

// What is wrong with options that each are right but do not go together.
std::string CombinationError(const CliOptions& options)
{
    // Checked as --all, then --list, then --history: "--list --history" is reported as a --list
    // conflict, not a --history one.
    if (const char* besideAll = options.all ? BesideAll(options) : nullptr) {
        return ShownLine(
            KORVEL_TRANSLATE_NOOP("CommandLine", "--all acts on every printer; it cannot be combined with %1"),
            besideAll);
    }
    if (const char* besideList = options.list ? BesideList(options) : nullptr) {
        return ShownLine(
            KORVEL_TRANSLATE_NOOP("CommandLine", "--list only looks at the printers; it cannot be combined with %1"),
            besideList);
    }
    if (const char* besideHistory = options.history ? BesideHistory(options) : nullptr) {
        return ShownLine(
            KORVEL_TRANSLATE_NOOP("CommandLine", "--history only reads the history; it cannot be combined with %1"),
            besideHistory);
    }
    return {};
}

}  // namespace

bool IsLocation(const std::string& text)
{
    // A location is one to 64 ASCII letters, digits or the characters ":.-_": "usb:1-3.2" passes,
    // while "usb:1 3" fails on the space.
    return !text.empty() && text.size() <= kMaxLocationLength
           && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:.-_")
                  == std::string::npos;
}

ParsedCommandLine ParseCliOptions(const std::vector<std::string>& arguments)
{
    ParsedCommandLine parsed;
    CliOptions& options = parsed.options;
    // The loop condition ends the walk at the first error, so later arguments are never examined.
    for (std::size_t i = 1; i < arguments.size() && parsed.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        // The forced switch counts only at index 1; anywhere else it is an error, not a flag.
        if (argument == kForcedDownloadSwitch) {
            // Elsewhere the window tool would ignore it; here that would
            // surprise a script, so it is refused.
            if (i != 1) {
                parsed.error = ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "%1 must be the first argument"),
                                         kForcedDownloadSwitch);
            } else {
                options.forced = true;
            }
        } else if (SetFlag(argument, options)) {
            continue;
        } else if (argument == kHistoryOption || argument.rfind(kHistoryPrefix, 0) == 0) {
            parsed.error = TakeHistory(arguments, i, options);
        } else if (argument == kPrinterOption || argument.rfind(kPrinterPrefix, 0) == 0) {
            parsed.error = TakePrinter(arguments, i, options);
        } else if (!argument.empty() && argument[0] == '-') {
            parsed.error = ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "unknown option '%1'"), argument);
        } else {
            parsed.error = ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "unexpected argument '%1'"), argument);
        }
    }
    // Combinations are judged only on a fully parsed line, so a bad argument is reported before
    // any conflict.
    if (parsed.error.empty()) {
        parsed.error = CombinationError(options);
    }
    return parsed;
}

std::string UsageText(const std::string& program)
{
    // Each switch with what it does; only the descriptions are translated, so
    // the column stays where the switches end.
    struct Switch {
        const char* names;
        const char* description;  // lines broken to fit 80 columns after the switch column
    };
    // A name shorter than 17 columns is padded: "  --history [N]" is 15 wide and gets 2 spaces,
    // while "  --printer LOCATION" is 20 wide, so its description starts on the next line.
    static constexpr std::size_t kSwitchColumn = 17;
    static constexpr Switch kSwitches[] = {
        {"  -frcdlm", KORVEL_TRANSLATE_NOOP("CommandLine",
                                            "(first argument only) skip the printer's identification and\n"
                                            "the version comparison: a download sends the whole package")},
        {"  --download", KORVEL_TRANSLATE_NOOP("CommandLine", "after the check, update the printer when it needs it")},
        {"  --json",
         KORVEL_TRANSLATE_NOOP("CommandLine", "one JSON object per line on standard output for every event")},
        {"  -v, --verbose",
         KORVEL_TRANSLATE_NOOP("CommandLine", "log every step of the check and the download on standard error")},
        {"  --history [N]", KORVEL_TRANSLATE_NOOP("CommandLine",
                                                  "show the last N (10) checks and updates recorded on this\n"
                                                  "computer, oldest first, and exit; with --json as JSON lines")},
        {"  --list", KORVEL_TRANSLATE_NOOP("CommandLine",
                                           "describe every KORVEL QL-7 printer the vendor library finds:\n"
                                           "where it is plugged in, whether it can be opened and, if\n"
                                           "not, why; with --json one object per printer per line.\n"
                                           "Exit status 0 when it found one, 4 when none")},
        {"  --printer LOCATION",
         KORVEL_TRANSLATE_NOOP("CommandLine",
                               "act on the printer plugged in at LOCATION only (as --list\n"
                               "shows it, such as usb:1-3.2); others may be updated beside it")},
        {"  --all", KORVEL_TRANSLATE_NOOP("CommandLine",
                                          "check, or with --download update, every printer --list\n"
                                          "shows, all at once, and end with a table of the results")},
        {"  -h, --help", KORVEL_TRANSLATE_NOOP("CommandLine", "show this help and exit")},
        {"      --version", KORVEL_TRANSLATE_NOOP("CommandLine", "show the version and exit")},
    };

    static constexpr const char* kSynopses[] = {
        " [-frcdlm] [--download] [--printer LOCATION] [--json] [--verbose]",
        " [-frcdlm] --all [--download] [--json] [--verbose]",
        " --history [N] [--json]",
        " --list [--printer LOCATION] [--json] [--verbose]",
    };

    // The synopses line up after "Usage:" as the reader's language writes it.
    const std::string usage = ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "Usage:")) + " ";
    std::string text;
    for (const char* synopsis : kSynopses) {
        // The padding uses DisplayWidth rather than the byte count, so the synopses stay aligned
        // when the translated word has multi-byte or wide characters: "Usage: " gives 7 columns.
        text += (text.empty() ? usage : std::string(DisplayWidth(usage), ' ')) + program + synopsis + "\n";
    }
    text += ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine",
                                            "Checks the one connected KORVEL QL-7 printer and shows what the firmware\n"
                                            "package installs and what the printer holds."))
            + "\n\n";
    for (const Switch& option : kSwitches) {
        std::string names = option.names;
        // A switch too long for its column has its description below it.
        names += names.size() < kSwitchColumn ? std::string(kSwitchColumn - names.size(), ' ')
                                              : "\n" + std::string(kSwitchColumn, ' ');
        std::string lines = ShownLine(option.description);
        // Each line break in the translated description is followed by 17 spaces; the search
        // resumes after the break, and the inserted spaces hold no break, so each line is indented
        // once.
        for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 1)) {
            lines.insert(at + 1, kSwitchColumn, ' ');
        }
        text += names + lines + "\n";
    }
    // This text repeats the statuses of the table in RunResult.cpp; a status changed there has to
    // be changed in these words too.
    text += "\n"
            + ShownLine(
                KORVEL_TRANSLATE_NOOP("CommandLine",
                                      "Exit status: 0 update available (check) or updated (--download), 1 other\n"
                                      "failure, 2 usage error, 3 up to date, 4 no printer, 5 several printers,\n"
                                      "6 printer busy or in error, 7 not compatible, 8 time-out, 9 failed transfer\n"
                                      "or verification, 10 vendor library missing, 11 another update tool is\n"
                                      "running, 12 (--all) not every printer ended updated, up to date or, when\n"
                                      "checking, with an update available, 130 stopped with Ctrl-C."))
            + "\n";
    return text;
}

std::string VersionText()
{
    // KORVEL_TOOL_VERSION has to expand to a string literal, because it is joined to the text at
    // compile time.
    return "korvel-update-cli " KORVEL_TOOL_VERSION "\n";
}

}  // namespace korvel::cli
