// korvel-update-cli --history: records as text for a person and as JSON
// lines, from a history file that may hold a line cut by a crash.
#include "cli/history/HistoryListing.h"

#include "history/HistoryFile.h"
#include "history/HistoryRecord.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvel::cli {
namespace {

// Builds a download report whose four package columns are all labelled but only the first is
// filled. Its two message texts hold line breaks, so the listing's handling of empty columns and
// folded text shows in the expected output.
RunReport AnUpdate()
{
    RunReport report{.kind = RunKind::Download, .unitNumber = "601001", .typeLetter = "A", .activeSet = 1};
    const char* labels[] = {"DATA1(M)", "DATA2(T)", "DATA3(F)", "DATA4(M)"};
    for (std::size_t kind = 0; kind < 4; ++kind) {
        report.kinds[kind].kind = labels[kind];
    }
    // The seven strings replace the whole first column: the label, the package version and
    // checksum, then the before pair and the after pair. The other three columns keep only their
    // labels, which the listing prints as dashes.
    report.kinds[0] = {"DATA1(M)", "450F12", "6CA8", "450C12", "2F3A", "450F12", "6CA8"};
    report.messages = {{2008, "Error", "Failed!\nPlease turn the printer OFF and then ON, and download again."},
                       {2025, "Success!", "Success!\nThis DATA was downloaded properly on printer."}};
    return report;
}

// Wraps a report in a history record with a fixed time, front end and version, so the header line
// of the text can be compared exactly. The location defaults to empty, and the listing then leaves
// the "at" part out of the printer line.
nlohmann::ordered_json Record(const RunReport& report, const std::string& location = "")
{
    return HistoryRecord(report, {.time = std::chrono::system_clock::time_point(std::chrono::seconds(1741064767)),
                                  .frontEnd = "korvel-update",
                                  .version = "1.30",
                                  .location = location});
}

TEST(HistoryListing, ARecordReadsAsItsRunThePrinterTheMessagesAndTheColumns)
{
    // Each message's line break becomes one space. The first message is the outcome and every
    // later one is a "then" line. Each version and checksum pair is joined with a slash.
    EXPECT_EQ(HistoryRecordText(Record(AnUpdate())),
              "2025-03-04T05:06:07Z  download  korvel-update 1.30\n"
              "  printer   unit 601001, type A, package set 1\n"
              "  outcome   2008 Error: Failed! Please turn the printer OFF and then ON, and download again.\n"
              "  then      2025 Success!: Success! This DATA was downloaded properly on printer.\n"
              "            package      before       after\n"
              "  DATA1(M)  450F12/6CA8  450C12/2F3A  450F12/6CA8\n"
              "  DATA2(T)  -            -            -\n"
              "  DATA3(F)  -            -            -\n"
              "  DATA4(M)  -            -            -\n");
}

TEST(HistoryListing, WhatAPersonReadsNeverHoldsTerminalControls)
{
    // Each case pairs a report and an optional chosen printer location with the exact second line
    // of text it must give.
    const struct {
        const char* name;
        RunReport report;
        std::string location;
        std::string line;  // the second line of the text
    } cases[] = {
        {"an accepted check has no message", RunReport{.forced = true, .salesMode = true}, "",
         "  printer   not identified, package set 0, -frcdlm, Sales.txt"},
        {"printer texts", RunReport{.unitNumber = "6\x1B[2J\xFF", .typeLetter = "\x07"}, "",
         "  printer   unit 6\\x1B[2J\\xFF, type \\x07, package set 0"},
        {"a chosen printer", RunReport{.unitNumber = "601001", .typeLetter = "A"}, "usb:1-3.2\n\x1B",
         "  printer   unit 601001, type A, at usb:1-3.2 \\x1B, package set 0"},
    };
    // Only the second line is compared per case. Then every byte of the whole text must be a
    // newline or printable ASCII, so control bytes and bytes above 0x7E come out written as \xNN,
    // and a newline inside the location becomes a space.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = HistoryRecordText(Record(c.report, c.location));
        std::istringstream lines(text);
        std::string line;
        std::getline(lines, line);
        std::getline(lines, line);
        EXPECT_EQ(line, c.line);
        for (const char byte : text) {
            EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << static_cast<int>(byte);
        }
    }
    // With no messages in the report, the outcome line reads as an accepted check with an update
    // available instead of quoting a message.
    EXPECT_NE(
        HistoryRecordText(Record(RunReport{})).find("  outcome   the printer was accepted; an update is available\n"),
        std::string::npos);
}

TEST(HistoryListing, ARecordOfAnotherShapeStillReads)
{
    // Holds an empty object, scalars where arrays or objects belong, an array holding a number,
    // and a null set. The only demand is that no exception escapes, so the listing has to test
    // each field's type before it reads it.
    for (const char* text : {R"({})", R"({"time":5,"kinds":"x","messages":[3,{"id":"a"}],"printer":[]})",
                             R"({"kinds":[{"package":{"version":7}}],"set":null})"}) {
        EXPECT_NO_THROW((void)HistoryRecordText(nlohmann::ordered_json::parse(text))) << text;
    }
}

class HistoryListingFile : public ::testing::Test {
public:
    // Removes the test's folder through the error_code overload, so a failed removal cannot throw
    // out of a destructor.
    ~HistoryListingFile() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Clears both streams first, so each check sees only the output of this one call. Returns
    // ShowHistory's exit status.
    int Show(std::size_t count, bool asJson)
    {
        out.str("");
        err.str("");
        return ShowHistory(HistoryFile(path), count, asJson, out, err);
    }

    const std::string folder_ = korvel::testing::MakeTemporaryFolder("korvel-listing");
    const std::string path = folder_ + "/history.jsonl";
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(HistoryListingFile, NoHistoryYetIsNoFailure)
{
    // A history file that does not exist yet gives status 0. Text mode says so; JSON mode writes
    // nothing, so a consumer reading lines gets an empty list.
    EXPECT_EQ(Show(10, false), 0);
    EXPECT_EQ(out.str(), "No checks or updates recorded yet in " + path + ".\n");
    EXPECT_EQ(Show(10, true), 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(HistoryListingFile, TheLastRecordsOldestFirstPastALineCutByACrash)
{
    RunReport check;
    check.unitNumber = "601001";
    const std::string first = Record(check).dump();
    const std::string second = Record(AnUpdate()).dump();
    // Writes two whole records and then only the first 40 characters of the second, with no
    // newline, as a crash during a write would leave it. The listing must skip that last piece.
    std::ofstream(path) << first << "\n" << second << "\n" << second.substr(0, 40);

    // A count of 10 returns both whole records in file order, and a count of 1 returns only the
    // last, so the count is taken from the end of the file.
    EXPECT_EQ(Show(10, true), 0);
    EXPECT_EQ(out.str(), first + "\n" + second + "\n");
    EXPECT_EQ(Show(1, true), 0);
    EXPECT_EQ(out.str(), second + "\n");

    // The header gives the number of records shown (2, not the 10 asked for). A blank line follows
    // the header and separates the records.
    EXPECT_EQ(Show(10, false), 0);
    EXPECT_EQ(out.str(), "The last 2 records of " + path + ", oldest first:\n\n"
                             + HistoryRecordText(nlohmann::ordered_json::parse(first)) + "\n"
                             + HistoryRecordText(nlohmann::ordered_json::parse(second)));
    // The cut line is skipped silently, with nothing written to standard error.
    EXPECT_EQ(err.str(), "");
}

TEST_F(HistoryListingFile, AHistoryThatCannotBeReadIsAFailure)
{
    // A directory at the history path cannot be read as a file. That gives status 1 and an error
    // naming the path and the system's reason. An empty path fails the same way.
    std::filesystem::create_directory(path);
    EXPECT_EQ(Show(10, false), 1);
    EXPECT_EQ(err.str(), "korvel-update-cli: cannot read the update history " + path + ": Is a directory\n");
    EXPECT_EQ(ShowHistory(HistoryFile(""), 10, false, out, err), 1);
}

}  // namespace
}  // namespace korvel::cli
