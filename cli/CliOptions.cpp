/*
 * Turns the command line into flags, stopping at the first argument it cannot accept and naming it
 * in the error, and supplies the help and version texts.
 */
#include "cli/CliOptions.h"

#include "app/StartupInputs.h"

namespace korvel::cli {

ParsedCommandLine ParseCliOptions(const std::vector<std::string>& arguments)
{
    ParsedCommandLine parsed;
    CliOptions& options = parsed.options;
    // Index 0 is the program name; a flag given twice is simply set again.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Accepted only at index 1, the place where the window tool reads it; anywhere else the
        // whole line is refused.
        if (argument == kForcedDownloadSwitch) {
            // Elsewhere the window tool would ignore it; here that would
            // surprise a script, so it is refused.
            if (i != 1) {
                parsed.error = std::string(kForcedDownloadSwitch) + " must be the first argument";
                return parsed;
            }
            options.forced = true;
        } else if (argument == "--download") {
            options.download = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--verbose" || argument == "-v") {
            options.verbose = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (!argument.empty() && argument[0] == '-') {
            parsed.error = "unknown option '" + argument + "'";
            return parsed;
        } else {
            parsed.error = "unexpected argument '" + argument + "'";
            return parsed;
        }
    }
    // Help and version are only recorded; the caller decides what they override.
    return parsed;
}

std::string UsageText(const std::string& program)
{
    // The exit statuses listed here must stay in step with the table that RunResult.cpp maps
    // results to.
    return "Usage: " + program + " [-frcdlm] [--download] [--json] [--verbose]\n"
           "Checks the one connected KORVEL QL-7 printer and shows what the firmware\n"
           "package installs and what the printer holds.\n"
           "\n"
           "  -frcdlm        (first argument only) skip the printer's identification and\n"
           "                 the version comparison: a download sends the whole package\n"
           "  --download     after the check, update the printer when it needs it\n"
           "  --json         one JSON object per line on standard output for every event\n"
           "  -v, --verbose  log every step of the check and the download on standard error\n"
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
    // The version macro must be a string literal, joined to the text at compile time.
    return "korvel-update-cli " KORVEL_TOOL_VERSION "\n";
}

}  // namespace korvel::cli
