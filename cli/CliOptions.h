// The command line of korvel-update-cli.
#pragma once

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
};

struct ParsedCommandLine {
    CliOptions options;
    // Empty when the command line is valid; otherwise what is wrong with it.
    std::string error;
};

// arguments[0] is the program name.
ParsedCommandLine ParseCliOptions(const std::vector<std::string>& arguments);

std::string UsageText(const std::string& program);
std::string VersionText();

}  // namespace korvel::cli
