// The command line of korvel-update-cli.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace korvel::cli {

struct CliOptions {
    bool download = false;
    bool json = false;
    bool verbose = false;
    // "-frcdlm" as the first argument, as the window tool reads it.
    bool forced = false;
    bool help = false;
    bool version = false;
    // --history [N]: the last N records of the update history, nothing else.
    bool history = false;
    std::size_t historyCount = kDefaultHistoryCount;
    // --list: describe every printer the library finds, nothing else.
    bool list = false;
    // --printer LOCATION: act on the printer plugged in there only.
    std::string printer = {};
    // --all: every printer at once, each in a run of its own.
    bool all = false;

    static constexpr std::size_t kDefaultHistoryCount = 10;
};

struct ParsedCommandLine {
    CliOptions options;
    // Empty when the command line is valid; otherwise what is wrong with it,
    // in the reader's language.
    std::string error;
};

// A printer's location as the libraries write them ("usb:1-3.2", "sim:0"):
// short, and nothing a shell or a socket name would trip on.
bool IsLocation(const std::string& text);

// arguments[0] is the program name.
ParsedCommandLine ParseCliOptions(const std::vector<std::string>& arguments);

// In the reader's language; the switches as they are typed.
std::string UsageText(const std::string& program);
std::string VersionText();

}  // namespace korvel::cli
