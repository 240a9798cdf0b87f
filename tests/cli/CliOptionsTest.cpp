/*
 * Table tests of ParseCliOptions and UsageText: each valid command line must parse with an empty
 * error and every option field as expected, each invalid one must give exactly its stated message,
 * and the usage text must name every option and the exit statuses.
 */
#include "cli/run/CliOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel::cli {
namespace {

// One valid command line: its name goes into SCOPED_TRACE, and expected's fields are compared one
// by one with the parsed options.
struct OptionCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program name
    CliOptions expected;
};

TEST(CliOptions, ValidCommandLines)
{
    // Fields left out of expected keep CliOptions' defaults, so each case also checks every option
    // it does not name. A count after --history is taken only when it is not an option, --history
    // and --printer accept an attached =value, and a repeated flag is accepted.
    const OptionCase cases[] = {
        {"nothing: a check", {}, {}},
        {"download", {"--download"}, {.download = true}},
        {"json and verbose", {"--json", "-v"}, {.json = true, .verbose = true}},
        {"forced as the first argument", {"-frcdlm", "--download"}, {.download = true, .forced = true}},
        {"help", {"--help"}, {.help = true}},
        {"short help", {"-h"}, {.help = true}},
        {"version", {"--version"}, {.version = true}},
        {"repeated option", {"--json", "--json"}, {.json = true}},
        {"history", {"--history"}, {.history = true}},
        {"history with a count", {"--history", "3"}, {.history = true, .historyCount = 3}},
        {"history with an attached count",
         {"--history=25", "--json"},
         {.json = true, .history = true, .historyCount = 25}},
        {"history followed by an option", {"--history", "--json"}, {.json = true, .history = true}},
        {"list", {"--list"}, {.list = true}},
        {"list as JSON lines, with the step log",
         {"--json", "--list", "--verbose"},
         {.json = true, .verbose = true, .list = true}},
        {"one printer", {"--printer", "usb:1-3.2", "--download"}, {.download = true, .printer = "usb:1-3.2"}},
        {"one printer, attached", {"--printer=sim:0"}, {.printer = "sim:0"}},
        {"the list of one place", {"--list", "--printer", "sim:1"}, {.list = true, .printer = "sim:1"}},
        {"every printer",
         {"-frcdlm", "--all", "--download", "--json"},
         {.download = true, .json = true, .forced = true, .all = true}},
    };
    for (const auto& c : cases) {
        // Adds the case name to the message of each failing expectation below.
        SCOPED_TRACE(c.name);
        // The parser takes the argument list with the program name first.
        std::vector<std::string> arguments{"korvel-update-cli"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ParsedCommandLine parsed = ParseCliOptions(arguments);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.download, c.expected.download);
        EXPECT_EQ(parsed.options.json, c.expected.json);
        EXPECT_EQ(parsed.options.verbose, c.expected.verbose);
        EXPECT_EQ(parsed.options.forced, c.expected.forced);
        EXPECT_EQ(parsed.options.help, c.expected.help);
        EXPECT_EQ(parsed.options.version, c.expected.version);
        EXPECT_EQ(parsed.options.history, c.expected.history);
        EXPECT_EQ(parsed.options.historyCount, c.expected.historyCount);
        EXPECT_EQ(parsed.options.list, c.expected.list);
        EXPECT_EQ(parsed.options.printer, c.expected.printer);
        EXPECT_EQ(parsed.options.all, c.expected.all);
    }
}

TEST(CliOptions, UsageErrorsSayWhatIsWrong)
{
    // Invalid lines and their exact messages: "-3" after --history is read as an unknown option,
    // not a count; zero, an empty value, trailing letters and a count too large are quoted back;
    // the listed modes and switches refuse each other; and a location with a space or of 65
    // characters is refused.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--download", "-x"}, "unknown option '-x'"},
        {{"printer"}, "unexpected argument 'printer'"},
        // The window tool reads the switch only as the first argument; the
        // command line refuses it elsewhere rather than ignore it.
        {{"--download", "-frcdlm"}, "-frcdlm must be the first argument"},
        {{"-FRCDLM"}, "unknown option '-FRCDLM'"},
        {{"--Download"}, "unknown option '--Download'"},
        {{"--history", "0"}, "--history takes a number of records from 1 on, not '0'"},
        {{"--history="}, "--history takes a number of records from 1 on, not ''"},
        {{"--history=3x"}, "--history takes a number of records from 1 on, not '3x'"},
        {{"--history", "99999999999999999999999"},
         "--history takes a number of records from 1 on, not '99999999999999999999999'"},
        {{"--history", "-3"}, "unknown option '-3'"},
        {{"--history", "--download"}, "--history only reads the history; it cannot be combined with --download"},
        {{"-frcdlm", "--history"}, "--history only reads the history; it cannot be combined with -frcdlm"},
        {{"--list", "--download"}, "--list only looks at the printers; it cannot be combined with --download"},
        {{"-frcdlm", "--list"}, "--list only looks at the printers; it cannot be combined with -frcdlm"},
        {{"--history", "3", "--list"}, "--list only looks at the printers; it cannot be combined with --history"},
        {{"--list=2"}, "unknown option '--list=2'"},
        {{"--printer"}, "--printer needs a location, as --list shows it (such as usb:1-3.2)"},
        {{"--printer="}, "--printer takes a location as --list shows it (such as usb:1-3.2), not ''"},
        {{"--printer", "sim 0"}, "--printer takes a location as --list shows it (such as usb:1-3.2), not 'sim 0'"},
        {{"--printer", std::string(65, '1')},
         "--printer takes a location as --list shows it (such as usb:1-3.2), not '" + std::string(65, '1') + "'"},
        {{"--printer", "sim:0", "--history"}, "--history only reads the history; it cannot be combined with --printer"},
        {{"--all", "--printer", "sim:0"}, "--all acts on every printer; it cannot be combined with --printer"},
        {{"--list", "--all"}, "--all acts on every printer; it cannot be combined with --list"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"korvel-update-cli"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // These cases have no names, so the first argument marks which one failed.
        EXPECT_EQ(ParseCliOptions(arguments).error, c.error) << c.arguments.front();
    }
}

TEST(CliOptions, HelpNamesEveryOptionAndTheExitStatuses)
{
    // Each word below must appear somewhere in the text, the status 130 among them.
    const std::string usage = UsageText("korvel-update-cli");
    for (const char* word : {"-frcdlm", "--download", "--json", "--verbose", "--history", "--list", "--printer",
                             "--all", "--help", "--version", "Exit status", "130"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    // rfind from position 0 only matches at the start, so the text must begin with the usage line.
    EXPECT_EQ(usage.rfind("Usage: korvel-update-cli", 0), 0U);
}

}  // namespace
}  // namespace korvel::cli
