/*
 * Checks JsonView, which writes each view event as one JSON object per line on an output stream.
 * It also passes messages, interrupts and notices on to a text view, which stands for standard
 * error. The fixture reads the stream back and parses each line on its own, so an object spread
 * over several lines, or a raw newline inside a value, would fail these tests. Progress is written
 * only when its stage, message or percentage changes. Bytes that are not UTF-8 are replaced, so
 * each line still parses.
 */
#include "RecordingView.h"
#include "cli/views/JsonView.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace korvel::cli {
namespace {

using nlohmann::json;

class JsonViewTest : public ::testing::Test {
public:
    // Every line of the stream, each parsed on its own as a consumer would.
    std::vector<json> Events() const
    {
        // json::parse throws on any line that is not one complete JSON value, which fails the test
        // that reads it.
        std::vector<json> events;
        std::istringstream stream(out.str());
        for (std::string line; std::getline(stream, line);) {
            events.push_back(json::parse(line));
        }
        return events;
    }

    std::ostringstream out;
    testing::RecordingView text;
    JsonView view{out, text};
};

TEST_F(JsonViewTest, EachEventIsOneObjectPerLineWithItsDocumentedFields)
{
    // Makes one call for each kind of event. Each call must write exactly one line, eight lines in
    // all.
    view.Start({.download = true, .forced = false});
    view.Check({.ready = true, .upToDate = false, .forced = false, .unit = "601001"});
    view.Columns({{"DATA1(M)", "450F12", "450C12", "2F3A", "", ""}});
    view.Progress({.caption = "Upgrade",
                   .message = "Loading DATA1(M)...\nDo not power off the printer.",
                   .percent = 25,
                   .elapsedMs = 10000,
                   .remainingMs = 30000});
    view.ProgressEnded({.caption = "Upgrade", .message = "", .percent = 100, .elapsedMs = 40000, .remainingMs = 0});
    view.Message(2025, "Success!", "Success!\nThis DATA was downloaded properly on printer.");
    view.Interrupt(InterruptAction::Warned);
    view.Outcome(RunResult::Updated);

    const std::vector<json> events = Events();
    ASSERT_EQ(events.size(), 8U);
    // The start line carries the program name and the version macro compiled into the build,
    // spliced here between two raw strings.
    EXPECT_EQ(events[0],
              json::parse(R"j({"event":"start","program":"korvel-update-cli","version":")j" KORVEL_TOOL_VERSION
                          R"j(","download":true,"forced":false})j"));
    // The caller does not pass update_available. It appears as true alongside ready true and
    // up_to_date false.
    EXPECT_EQ(events[1],
              json::parse(R"j({"event":"check","ready":true,"up_to_date":false,"update_available":true,"forced":false,
            "unit":"601001"})j"));
    // The six column strings map in order to kind, package version, before version and checksum,
    // and after version and checksum. Empty after values stay empty strings, not null.
    EXPECT_EQ(events[2], json::parse(R"j({"event":"columns","kinds":[{"kind":"DATA1(M)","package":{"version":"450F12"},
        "before":{"version":"450C12","checksum":"2F3A"},"after":{"version":"","checksum":""}}]})j"));
    // The caption is written as stage. The message's newline is escaped inside the JSON string, so
    // the event stays on one line. A Progress call writes ended false.
    EXPECT_EQ(events[3], json::parse(R"j({"event":"progress","stage":"Upgrade",
        "message":"Loading DATA1(M)...\nDo not power off the printer.","percent":25,"elapsed_ms":10000,
        "remaining_ms":30000,"ended":false})j"));
    // ProgressEnded writes the same shape with ended true.
    EXPECT_EQ(events[4]["ended"], true);
    EXPECT_EQ(events[4]["percent"], 100);
    EXPECT_EQ(events[5], json::parse(R"j({"event":"message","id":2025,"caption":"Success!",
        "text":"Success!\nThis DATA was downloaded properly on printer."})j"));
    EXPECT_EQ(events[6], json::parse(R"j({"event":"interrupt","action":"warned"})j"));
    // The outcome carries the result name in lower case along with the exit status, 0 for an
    // update.
    EXPECT_EQ(events[7], json::parse(R"j({"event":"outcome","result":"updated","status":0})j"));
}

TEST_F(JsonViewTest, MessagesAndInterruptsStillReachStandardErrorAsText)
{
    view.Message(2000, "Error", "Printer is not connected.");
    view.Interrupt(InterruptAction::Stopping);
    view.Notice("another tool is running");
    // The text view receives the message with its id and caption, the interrupt action, and the
    // notice text, one recorded line each.
    EXPECT_EQ(text.events,
              (std::vector<std::string>{"message 2000 Error", "interrupt stopping", "notice another tool is running"}));
}

TEST_F(JsonViewTest, AMessageOutsideTheStringTableHasANullId)
{
    // A message id of 0 is written as a null id rather than the number 0.
    view.Message(0, "Error", "PrnChan.dll Not Found");
    EXPECT_TRUE(Events().at(0)["id"].is_null());
}

TEST_F(JsonViewTest, ProgressIsWrittenWhenTheStageMessageOrPercentageChanges)
{
    // This snapshot leaves remainingMs unset, and the first line writes it as null.
    const ProgressSnapshot start{.caption = "Initializing...", .message = "", .percent = 0, .elapsedMs = 0};
    view.Progress(start);
    view.Progress({.caption = "Initializing...", .message = "", .percent = 0, .elapsedMs = 50});
    view.Progress({.caption = "Initializing...", .message = "Please wait.", .percent = 0, .elapsedMs = 60});
    view.Progress({.caption = "Initializing...", .message = "Please wait.", .percent = 1, .elapsedMs = 150});
    view.Progress({.caption = "Initializing...", .message = "Please wait.", .percent = 1, .elapsedMs = 200});
    view.ProgressEnded({.caption = "Initializing...", .message = "Please wait.", .percent = 100, .elapsedMs = 15000});
    view.Progress(start);  // a new window of the same stage is reported again
    std::vector<int> percents;
    for (const json& event : Events()) {
        percents.push_back(event["percent"].get<int>());
    }
    // Traced call by call: the start writes 0. The next call changes only the elapsed time and is
    // dropped. The new message writes 0 and the new percent writes 1. The next call changes only
    // the time again and is dropped. The end writes 100, and the start after the end is written
    // again as 0.
    EXPECT_EQ(percents, (std::vector<int>{0, 0, 1, 100, 0}));
    EXPECT_TRUE(Events().at(0)["remaining_ms"].is_null());
}

TEST_F(JsonViewTest, TextThatIsNotUtf8IsReplacedRatherThanBreakingTheStream)
{
    // A printer may report any bytes as its version.
    view.Columns({{"DATA1(M)", "450F12", "\xff\xfe\x01", "2F3A", "", ""}});
    // A lone \xc3 starts a multi-byte sequence that never completes, so it is replaced as well.
    view.Message(2006, "Version Check", "DATA1(M) : \xc3 / 2F3A");
    const std::vector<json> events = Events();
    ASSERT_EQ(events.size(), 2U);
    // The two invalid bytes each become one replacement sequence, while the valid \x01 passes
    // through unchanged.
    EXPECT_EQ(events[0]["kinds"][0]["before"]["version"], "\xEF\xBF\xBD\xEF\xBF\xBD\x01");
    EXPECT_EQ(events[1]["text"], "DATA1(M) : \xEF\xBF\xBD / 2F3A");
}

}  // namespace
}  // namespace korvel::cli
