/*
 * Tests the bench, which runs the command-line tool once per printer and gathers what each run
 * reports. BenchPrinter folds each JSON event into one printer's state and, after End, a final
 * result; BenchText and BenchJson render events, stderr lines, endings and a closing summary as
 * plain lines, redrawn terminal lines or JSON lines. RunBench drives a listing and the runs
 * against a bash script written per test, and PrinterProcess yields a child's output lines and how
 * it ended. Each test hands an event to the printer's Take before the view's Event.
 */
#include "cli/bench/BenchJson.h"
#include "cli/bench/BenchRun.h"
#include "cli/bench/BenchText.h"
#include "cli/bench/PrinterProcess.h"

#include "FakeStopSignals.h"
#include "tests/support/TextMatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvel::cli {
namespace {

using korvel::testing::Lines;

using nlohmann::json;

// Feeds each event text to the printer in order; json::parse throws on text that is not JSON, so
// every entry must parse.
BenchPrinter Told(const std::string& location, const std::vector<const char*>& events)
{
    BenchPrinter printer{.location = location};
    for (const char* event : events) {
        printer.Take(json::parse(event));
    }
    return printer;
}

TEST(BenchPrinterTest, TakesWhatItsEventsTellAndSurvivesAnyOther)
{
    // Only the first four events are well formed; the rest must not throw, and the later ill-typed
    // check, columns and progress events read as defaults: ready "yes" as not ready with no unit,
    // an object for kinds as no columns, percent "x" as 0.
    BenchPrinter printer = Told(
        "sim:0",
        {R"j({"event":"check","ready":true,"up_to_date":false,"unit":"601001"})j",
         R"j({"event":"columns","kinds":[{"kind":"DATA1(M)","package":{"version":"450F12"},
             "before":{"version":"450C12"},"after":{"version":""}}, 7]})j",
         R"j({"event":"progress","stage":"Upgrade","message":"","percent":250,"elapsed_ms":1000,"remaining_ms":null})j",
         R"j({"event":"message","id":2025,"caption":"Success!","text":"Success!\nThis DATA was downloaded."})j",
         // Not what a run writes: each is left alone.
         R"j([1,2])j", R"j({"event":5})j", R"j({"event":"check","ready":"yes","unit":[]})j",
         R"j({"event":"progress","percent":"x","elapsed_ms":-4})j", R"j({"event":"columns","kinds":{}})j"});
    EXPECT_EQ(printer.unit, "");
    EXPECT_EQ(printer.verdict, "not ready");
    EXPECT_TRUE(printer.columns.empty());
    ASSERT_TRUE(printer.progress.has_value());
    EXPECT_EQ(printer.progress->percent, 0);
    // Caption and text join with ": ", and the newline inside the text becomes a space.
    EXPECT_EQ(printer.lastMessage, "Success!: Success! This DATA was downloaded.");

    printer.Take(json::parse(R"j({"event":"progress","stage":"Upgrade","percent":100,"ended":true})j"));
    // An ended progress event clears the progress instead of leaving it at 100.
    EXPECT_FALSE(printer.progress.has_value());
    // With no outcome taken and End not yet called, the result counts as Failed.
    EXPECT_EQ(printer.FinalResult(), RunResult::Failed) << "not ended yet";
    printer.Take(json::parse(R"j({"event":"outcome","result":"updated","status":0})j"));
    printer.End(0, 0);
    // An "updated" outcome followed by exit status 0 and no signal gives Updated.
    EXPECT_EQ(printer.FinalResult(), RunResult::Updated);
    printer.End(139, SIGSEGV);
    // A later End with status 139 and SIGSEGV outweighs the outcome already taken.
    EXPECT_EQ(printer.FinalResult(), RunResult::Failed) << "a crash after its outcome is still a crash";
}

// Built without a terminal line, BenchText writes plain lines starting "location: " and ends with
// a table of each printer's unit, kinds and versions.
TEST(BenchTextTest, PlainLinesStartWithTheLocationAndTheTableShowsEachPrintersVersions)
{
    std::ostringstream out;
    std::ostringstream err;
    BenchText view(out, err, std::nullopt, false);
    std::vector<BenchPrinter> printers(2);
    printers[0].location = "usb:1-3.2";
    printers[1].location = "usb:1-4";
    view.Started(printers);
    const auto tell = [&](BenchPrinter& printer, const char* text) {
        const json event = json::parse(text);
        printer.Take(event);
        view.Event(printer, event);
    };
    tell(printers[0], R"j({"event":"check","ready":true,"unit":"601001"})j");
    tell(printers[0], R"j({"event":"columns","kinds":[{"kind":"DATA1(M)","package":{"version":"450F12"},
        "before":{"version":"450C12"},"after":{"version":"450F12"}},{"kind":"DATA3(F)","package":{"version":""},
        "before":{"version":""},"after":{"version":""}}]})j");
    // Percents 0, 10, 20 and 30 at 0, 500, 1000 and 1500 ms elapsed; only 0% and 20% get a line,
    // with elapsed shown as m:ss.
    for (int percent = 0; percent <= 30; percent += 10) {
        tell(printers[0], (R"j({"event":"progress","stage":"Upgrade","percent":)j" + std::to_string(percent)
                           + R"j(,"elapsed_ms":)j" + std::to_string(percent * 50) + "}")
                              .c_str());
    }
    tell(printers[0], R"j({"event":"progress","stage":"Upgrade","percent":100,"elapsed_ms":9000,"ended":true})j");
    tell(printers[1], R"j({"event":"message","caption":"Error","text":"Printer is printing.\nWait."})j");
    tell(printers[0], R"j({"event":"outcome","result":"updated"})j");
    tell(printers[1], R"j({"event":"outcome","result":"printer-busy"})j");
    // With the last constructor argument false, ErrorLine writes to neither stream.
    view.ErrorLine(printers[1], "only with --verbose");
    printers[0].End(0, 0);
    view.Ended(printers[0]);
    // Exit status 6 after a printer-busy outcome; the summary below then reports status 12.
    printers[1].End(6, 0);
    view.Ended(printers[1]);
    view.Summary(printers, false);

    // A printer with no unit or kinds shows - in the table, and DATA3(F), whose versions are all
    // empty, gets no row.
    EXPECT_EQ(Lines(out.str()),
              (std::vector<std::string>{
                  "usb:1-3.2: checking",
                  "usb:1-4: checking",
                  "usb:1-3.2: unit 601001: update available",
                  "usb:1-3.2: Upgrade 0% (0:00 elapsed)",
                  "usb:1-3.2: Upgrade 20% (0:01 elapsed)",
                  "usb:1-3.2: Upgrade done",
                  "usb:1-4: Error: Printer is printing. Wait.",
                  "usb:1-3.2: updated",
                  "usb:1-4: printer-busy",
                  "",
                  "location   unit    kind      before  after   result",
                  "usb:1-3.2  601001  DATA1(M)  450C12  450F12  updated",
                  "usb:1-4    -       -         -       -       printer-busy",
                  "Not every printer ended well (status 12, some-failed); each one's status is above.",
              }));
    EXPECT_EQ(err.str(), "");
}

TEST(BenchTextTest, OnATerminalEachPrinterIsOneLineRedrawnInPlace)
{
    std::ostringstream out;
    std::ostringstream err;
    // Width 40 and visible markers for clear-to-end and line-up make the output comparable; each
    // printer owns one line, its location padded to the longest, sim:10, plus two spaces.
    BenchText view(out, err, TerminalLine{.width = [] { return 40; }, .clearToEnd = "<K>", .lineUp = "<U>"}, true);
    std::vector<BenchPrinter> printers(2);
    printers[0].location = "sim:0";
    printers[1].location = "sim:10";
    view.Started(printers);
    EXPECT_EQ(out.str(), "\rsim:0   checking<K>\n\rsim:10  checking<K>\n");

    out.str("");
    const json check = json::parse(R"j({"event":"check","ready":true,"unit":"601001"})j");
    printers[1].Take(check);
    view.Event(printers[1], check);
    // A change moves up over every printer line and redraws them all.
    EXPECT_EQ(out.str(), "<U><U>\rsim:0   checking<K>\n\rsim:10  update available<K>\n");

    out.str("");
    view.Event(printers[1], json::parse(R"j({"event":"start"})j"));
    // An event that changes nothing shown draws nothing.
    EXPECT_EQ(out.str(), "") << "nothing changed, nothing drawn";

    view.ErrorLine(printers[0], "log \x1b[2J line");
    // The error line takes the top line's place and the block is redrawn below it; the escape byte
    // in the text comes out as the text \x1B.
    EXPECT_EQ(out.str(), "<U><U>\rsim:0: log \\x1B[2J line<K>\n\rsim:0   checking<K>\n\rsim:10  update available<K>\n");

    out.str("");
    const json progress = json::parse(
        R"j({"event":"progress","stage":"Upgrade","message":"","percent":50,"elapsed_ms":30000,"remaining_ms":30000})j");
    printers[0].Take(progress);
    view.Event(printers[0], progress);
    for (const std::string& line : Lines(out.str())) {
        // The text between the line-up and return prefix and the clear marker stays within 39
        // columns, one less than the width.
        EXPECT_LE(line.size(), std::string("<U><U>\r").size() + 39 + std::string("<K>").size()) << line;
    }
    EXPECT_NE(out.str().find("\rsim:0   Upgrade"), std::string::npos) << out.str();
}

// BenchJson with verbose off: each event line gains a printer field, and Ended writes an outcome
// only for a printer that never sent one.
TEST(BenchJsonTest, EveryEventNamesItsPrinterACrashGetsAnOutcomeAndTheSummaryComesLast)
{
    std::ostringstream out;
    std::ostringstream err;
    BenchJson view(out, err, false);
    BenchPrinter updated = Told("sim:0", {R"j({"event":"check","ready":true,"unit":"601001"})j",
                                          R"j({"event":"outcome","result":"updated","status":0})j"});
    BenchPrinter crashed{.location = "sim:1"};
    // Told's events reach only the printer, so this outcome is the view's one event line for
    // sim:0.
    view.Event(updated, json::parse(R"j({"event":"outcome","result":"updated","status":0})j"));
    view.ErrorLine(updated, "only with --verbose");
    updated.End(0, 0);
    view.Ended(updated);
    // Exit 134 with SIGABRT and no outcome event, so Ended writes a failed outcome carrying both
    // status and signal.
    crashed.End(134, SIGABRT);
    view.Ended(crashed);
    view.Summary({updated, crashed}, false);

    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3U) << out.str();
    EXPECT_EQ(json::parse(lines[0]), json::parse(R"j({"event":"outcome","result":"updated","status":0,
        "printer":"sim:0"})j"));
    EXPECT_EQ(json::parse(lines[1]), json::parse(R"j({"event":"outcome","result":"failed","status":134,
        "signal":6,"printer":"sim:1"})j"));
    // The summary comes last, with unit null for the printer that never checked and status 12
    // since not every printer ended well.
    EXPECT_EQ(json::parse(lines[2]), json::parse(R"j({"event":"summary","all_ended_well":false,"status":12,
        "printers":[{"printer":"sim:0","unit":"601001","result":"updated","status":0,"kinds":[]},
                    {"printer":"sim:1","unit":null,"result":"failed","status":134,"kinds":[]}]})j"));
    EXPECT_EQ(err.str(), "");
}

// The bench against a script that plays the command line: the listing, and
// one run per printer as the script's table says.
class BenchRunTest : public ::testing::Test {
protected:
    // A folder per process and test name keeps concurrent test binaries and tests from sharing a
    // script.
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path()
                 / ("korvel-bench-test-" + std::to_string(getpid()) + "-"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void Script(const std::string& cases)
    {
        // The script dispatches on all its arguments joined by spaces; owner_all makes it
        // executable, and a second call replaces it.
        program = (folder / "korvel-update-cli").string();
        std::ofstream(program) << "#!/bin/bash\ncase \"$*\" in\n" << cases << "esac\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    int Run(const CliOptions& options)
    {
        // Verbose is on here, so the runs' stderr lines are expected on err with the location in
        // front.
        BenchJson view(out, err, true);
        return RunBench({.program = program, .options = options, .view = view, .signals = signals, .err = err});
    }

    // Parses each stdout line as JSON; a line that is not JSON throws and fails the test.
    std::vector<json> Events() const
    {
        std::vector<json> events;
        for (const std::string& line : Lines(out.str())) {
            events.push_back(json::parse(line));
        }
        return events;
    }

    std::filesystem::path folder;
    std::string program;
    std::ostringstream out;
    std::ostringstream err;
    testing::FakeStopSignals signals;
};

// The listing names four places; "no place" is left out and reported, and each other place runs
// with the exact argument order the script's patterns match.
TEST_F(BenchRunTest, EachPrinterRunsAloneAndOneThatFailsOrCrashesMakesItSomeFailed)
{
    Script(R"j(
"--list --json") echo '{"location":"sim:0"}'; echo '{"location":"no place"}'; echo '{"location":"sim:1"}'
  echo '{"location":"sim:2"}' ;;
"--printer sim:0 --json --download") echo '{"event":"check","ready":true,"unit":"601001"}'; echo log >&2
  echo '{"event":"outcome","result":"updated","status":0}' ;;
"--printer sim:1 --json --download") echo '{"event":"outcome","result":"up-to-date","status":3}'; exit 3 ;;
"--printer sim:2 --json --download") echo not json; kill -SEGV $$ ;;
)j");
    // One crash makes the whole bench 12, though sim:1's exit 3 with up-to-date counts as ending
    // well.
    EXPECT_EQ(Run({.download = true}), 12);
    EXPECT_NE(err.str().find("left out: {\"location\":\"no place\"}"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("sim:0: log\n"), std::string::npos) << err.str();
    // A stdout line that is not JSON goes to err with the location in front, like a stderr line.
    EXPECT_NE(err.str().find("sim:2: not json\n"), std::string::npos) << err.str();
    const std::vector<json> events = Events();
    ASSERT_FALSE(events.empty());
    const json& summary = events.back();
    EXPECT_EQ(summary["event"], "summary");
    EXPECT_EQ(summary["status"], 12);
    ASSERT_EQ(summary["printers"].size(), 3U);
    EXPECT_EQ(summary["printers"][0]["result"], "updated");
    EXPECT_EQ(summary["printers"][0]["unit"], "601001");
    EXPECT_EQ(summary["printers"][1]["result"], "up-to-date");
    EXPECT_EQ(summary["printers"][1]["status"], 3);
    EXPECT_EQ(summary["printers"][2]["result"], "failed");
    // A run killed by a signal reports 128 plus the signal, here 128 + 11 = 139.
    EXPECT_EQ(summary["printers"][2]["status"], 128 + SIGSEGV);
}

TEST_F(BenchRunTest, EveryPrinterEndingWellIsStatusZeroAndTheListingsOwnStatusPassesThrough)
{
    Script(R"j(
"--list --json") echo '{"location":"sim:0"}'; echo '{"location":"sim:1"}' ;;
"--printer sim:0 --json") echo '{"event":"outcome","result":"update-available","status":0}' ;;
"--printer sim:1 --json") echo '{"event":"outcome","result":"up-to-date","status":3}'; exit 3 ;;
)j");
    // update-available with 0 and up-to-date with exit 3 both end well, so the bench returns 0.
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(Events().back()["all_ended_well"], true);

    out.str("");
    Script(R"j(
"--list --json") echo 'No KORVEL QL-7 printer found' >&2; exit 4 ;;
)j");
    // When the listing fails, its status 4 comes back and its stderr passes through as is, with no
    // events; err is compared whole, so the first run wrote nothing there.
    EXPECT_EQ(Run({}), 4);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "No KORVEL QL-7 printer found\n");
}

TEST_F(BenchRunTest, ACtrlCReachesEveryRunOncePerPress)
{
    // Each run tells of every stop signal it gets, and ends at the second. A
    // background job starts with SIGINT ignored, which a script cannot trap,
    // so the presses here are SIGTERMs: the bench passes on every stop signal.
    Script(R"j(
"--list --json") echo '{"location":"sim:0"}'; echo '{"location":"sim:1"}' ;;
*) presses=0
  trap 'presses=$((presses + 1)); echo "{\"event\":\"interrupt\",\"action\":\"press $presses\"}"' TERM
  echo '{"event":"check","ready":true}'
  for ((wait = 0; wait < 500 && presses < 2; wait++)); do sleep 0.02; done
  echo '{"event":"outcome","result":"stopped","status":130}'; exit 130 ;;
)j");
    // Counts check events, so the first press waits until both runs have checked.
    int checks = 0;
    // Keeps the printers handed to Summary so their results can be checked once RunBench returns.
    struct PressingView final : BenchView {
        std::function<void(const json&)> onEvent;
        void Started(const std::vector<BenchPrinter>&) override {}
        void Event(const BenchPrinter&, const json& event) override { onEvent(event); }
        void ErrorLine(const BenchPrinter&, const std::string&) override {}
        void Ended(const BenchPrinter&) override {}
        void Summary(const std::vector<BenchPrinter>& printers, bool) override { ended = printers; }
        std::vector<BenchPrinter> ended;
    } view;
    int firstPresses = 0;
    view.onEvent = [&](const json& event) {
        // A press once both runs are going, the next once both have heard it.
        if ((event["event"] == "check" && ++checks == 2)
            || (event["event"] == "interrupt" && event["action"] == "press 1" && ++firstPresses == 2)) {
            // The fake hands the bench a stop signal, which the bench must pass on to every run,
            // as each script's interrupt events show.
            signals.Raise(SIGTERM);
        }
    };
    const CliOptions options{.download = true};
    // Each script waits at most 500 × 0.02 s = 10 s for its second press; both end stopped with
    // 130 and the bench returns 12.
    EXPECT_EQ(RunBench({.program = program, .options = options, .view = view, .signals = signals, .err = err}), 12);
    ASSERT_EQ(view.ended.size(), 2U);
    for (const BenchPrinter& printer : view.ended) {
        EXPECT_EQ(printer.FinalResult(), RunResult::Stopped) << printer.location;
    }
}

// Each output is read until it closes, then the child is reaped: the last line without a newline
// still comes out, and exit 3 is a status with no signal.
TEST(PrinterProcessTest, LinesOfBothOutputsAndHowItEnded)
{
    std::string error;
    auto process = PrinterProcess::Start({"/bin/sh", "-c", "printf 'one\\ntwo'; echo three >&2; exit 3"}, error);
    ASSERT_TRUE(process) << error;
    std::vector<std::string> out;
    std::vector<std::string> err;
    while (process->out().open()) {
        process->out().Read(out);
    }
    while (process->err().open()) {
        process->err().Read(err);
    }
    process->Reap();
    EXPECT_EQ(out, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(err, (std::vector<std::string>{"three"}));
    EXPECT_EQ(process->end()->status, 3);
    EXPECT_EQ(process->end()->signal, 0);

    // A program that cannot be started gives an empty result and an error naming its path.
    EXPECT_FALSE(PrinterProcess::Start({"/nonexistent/korvel-update-cli"}, error));
    EXPECT_NE(error.find("cannot start /nonexistent/korvel-update-cli"), std::string::npos) << error;
}

}  // namespace
}  // namespace korvel::cli
