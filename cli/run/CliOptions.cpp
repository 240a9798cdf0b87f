#include "cli/run/CliOptions.h"

#include "workflow/StartupInputs.h"

#include <charconv>
#include <string_view>

namespace korvel::cli {
namespace {

constexpr std::string_view kHistoryOption = "--history";
constexpr std::string_view kHistoryPrefix = "--history=";

// A count of records: a whole number from 1 on.
bool ParseCount(const std::string& text, std::size_t& count)
{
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
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The switches that only set a flag; false for any other argument.
bool SetFlag(const std::string& argument, CliOptions& options)
{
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
    const bool attached = argument != kHistoryOption;
    if (attached || (i + 1 < arguments.size() && AllDigits(arguments[i + 1]))) {
        const std::string count = attached ? argument.substr(kHistoryPrefix.size()) : arguments[++i];
        if (!ParseCount(count, options.historyCount)) {
            return "--history takes a number of records from 1 on, not '" + count + "'";
        }
    }
    return {};
}

// The first option given that --list cannot go with; null when none is.
const char* BesideList(const CliOptions& options)
{
    if (options.download) {
        return "--download";
    }
    if (options.forced) {
        return kForcedDownloadSwitch;
    }
    return options.history ? "--history" : nullptr;
}

}  // namespace

ParsedCommandLine ParseCliOptions(const std::vector<std::string>& arguments)
{
    ParsedCommandLine parsed;
    CliOptions& options = parsed.options;
    for (std::size_t i = 1; i < arguments.size() && parsed.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kForcedDownloadSwitch) {
            // Elsewhere the window tool would ignore it; here that would
            // surprise a script, so it is refused.
            if (i != 1) {
                parsed.error = std::string(kForcedDownloadSwitch) + " must be the first argument";
            } else {
                options.forced = true;
            }
        } else if (SetFlag(argument, options)) {
            continue;
        } else if (argument == kHistoryOption || argument.rfind(kHistoryPrefix, 0) == 0) {
            parsed.error = TakeHistory(arguments, i, options);
        } else if (!argument.empty() && argument[0] == '-') {
            parsed.error = "unknown option '" + argument + "'";
        } else {
            parsed.error = "unexpected argument '" + argument + "'";
        }
    }
    if (!parsed.error.empty()) {
        return parsed;
    }
    if (const char* other = options.list ? BesideList(options) : nullptr) {
        parsed.error = std::string("--list only looks at the printers; it cannot be combined with ") + other;
    } else if (options.history && (options.download || options.forced)) {
        parsed.error = std::string("--history only reads the history; it cannot be combined with ")
                       + (options.download ? "--download" : kForcedDownloadSwitch);
    }
    return parsed;
}

std::string UsageText(const std::string& program)
{
    return "Usage: " + program + " [-frcdlm] [--download] [--json] [--verbose]\n"
           "       " + program + " --history [N] [--json]\n"
           "       " + program + " --list [--json] [--verbose]\n"
           "Checks the one connected KORVEL QL-7 printer and shows what the firmware\n"
           "package installs and what the printer holds.\n"
           "\n"
           "  -frcdlm        (first argument only) skip the printer's identification and\n"
           "                 the version comparison: a download sends the whole package\n"
           "  --download     after the check, update the printer when it needs it\n"
           "  --json         one JSON object per line on standard output for every event\n"
           "  -v, --verbose  log every step of the check and the download on standard error\n"
           "  --history [N]  show the last N (10) checks and updates recorded on this\n"
           "                 computer, oldest first, and exit; with --json as JSON lines\n"
           "  --list         describe every KORVEL QL-7 printer the vendor library finds:\n"
           "                 where it is plugged in, whether it can be opened and, if\n"
           "                 not, why; with --json one object per printer per line.\n"
           "                 Exit status 0 when it found one, 4 when none\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "Exit status: 0 update available (check) or updated (--download), 1 other\n"
           "failure, 2 usage error, 3 up to date, 4 no printer, 5 several printers,\n"
           "6 printer busy or in error, 7 not compatible, 8 time-out, 9 failed transfer\n"
           "or verification, 10 vendor library missing, 11 another update tool is\n"
           "running, 130 stopped with Ctrl-C.\n";
}

std::string VersionText()
{
    return "korvel-update-cli " KORVEL_TOOL_VERSION "\n";
}

}  // namespace korvel::cli
