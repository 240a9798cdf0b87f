/*
 * Tests reading recordings, comparing two of them, and the compare command. JSON-line text goes
 * through ReadRecording into a Recording of steps. The text may come from the simulator or from a
 * USB library trace. FirstDifference compares two recordings transfer by transfer, and
 * DifferenceText renders what it found. RunCompare reads two files and turns the outcome into an
 * exit code. Most cases make a variant of kSession by replacing one substring and compare it with
 * the unchanged session.
 */
#include "sim/replay/CompareCommand.h"
#include "sim/replay/Recording.h"
#include "sim/replay/RecordingCompare.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace korvel::sim {
namespace {

// A session's opening as the simulator records it, and one transfer as the USB library traces it.
constexpr const char* kSession =
    R"({"time_ms":546,"printer":-1,"type":"event","summary":"library started"})"
    "\n"
    R"({"time_ms":558,"printer":0,"type":"transfer","pipe":"PIPE00","size":11,"summary":"state request","bytes":"1B 47 44 30 00 00 04 02 16 17 01"})"
    "\n\n"
    R"({"time_ms":559,"printer":0,"type":"transfer","pipe":"PIPE01","size":4,"summary":"printer to host","bytes":"E4 47 44 30"})"
    "\n"
    R"({"time_ms":600,"printer":0,"type":"transfer","pipe":"PIPE00","size":4096,"summary":"host to printer","bytes":"53 30 ...","data_kind":"DATA1"})"
    "\n";

// Parses the text and flags a failed test on error. It still returns an empty Recording, so the
// caller's own assertions run and show what is missing.
Recording Read(const std::string& text)
{
    std::istringstream in(text);
    std::string error;
    auto recording = ReadRecording(in, error);
    EXPECT_TRUE(recording.has_value()) << error;
    return recording.value_or(Recording{});
}

TEST(RecordingTest, ReadsEventsAndTransfersOfBothFormats)
{
    const Recording recording = Read(kSession);
    // Four steps: one event and three transfers.
    ASSERT_EQ(recording.steps.size(), 4U);
    EXPECT_TRUE(recording.steps[0].event);
    EXPECT_EQ(recording.steps[0].printer, -1) << "the USB library's own events";
    EXPECT_EQ(recording.steps[1].pipe, "PIPE00");
    EXPECT_EQ(recording.steps[1].bytes->bytes.size(), 11U);
    EXPECT_EQ(recording.steps[2].line, 4U) << "a blank line still counts";
    EXPECT_EQ(recording.steps[3].size, 4096U);
    EXPECT_TRUE(recording.steps[3].bytes->cut);
}

TEST(RecordingTest, ADamagedLineIsNamedAndEndsTheReading)
{
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {R"({"time_ms":1,"printer":0,"type":"transfer","pipe":"PIPE00","size":2,"bytes":"E4 01")",
         "line 2: not a JSON object"},
        {"[1,2]", "line 2: not a JSON object"},
        {R"({"printer":0,"type":"event"})", "line 2: \"time_ms\" is missing or not a whole number"},
        {R"({"time_ms":-5,"printer":0,"type":"event"})", "line 2: \"time_ms\" is missing"},
        {R"({"time_ms":1,"printer":4096,"type":"event"})",
         "line 2: \"printer\" is missing or not a whole number up to 1023"},
        {R"({"time_ms":1,"printer":-2,"type":"event"})", "line 2: \"printer\" is missing"},
        {R"({"time_ms":1,"printer":0,"type":"reply"})", "line 2: \"type\" is neither"},
        {R"({"time_ms":1,"printer":0,"type":"transfer","size":2})", "line 2: a transfer without its \"pipe\""},
        {R"({"time_ms":1,"printer":0,"type":"transfer","pipe":"PIPE00","size":1e3})", "line 2: \"size\" is missing"},
        {R"({"time_ms":1,"printer":0,"type":"transfer","pipe":"PIPE00","size":2,"bytes":"E4 0"})",
         "line 2: \"bytes\" is not hexadecimal pairs"},
        {R"({"time_ms":1,"printer":0,"type":"transfer","pipe":"PIPE00","size":2,"bytes":"E4 01 02"})",
         "line 2: \"bytes\" holds 3 bytes of a transfer of 2"},
        {R"({"time_ms":1,"printer":0,"type":"transfer","pipe":"PIPE00","size":3,"bytes":"E4 01"})",
         "line 2: \"bytes\" holds 2 bytes of a transfer of 3, and does not say it is cut"},
    };
    for (const auto& c : cases) {
        std::istringstream in(std::string(R"({"time_ms":0,"printer":0,"type":"event"})") + "\n" + c.line + "\n");
        std::string error;
        EXPECT_FALSE(ReadRecording(in, error).has_value()) << c.line;
        // rfind with position 0 can only match at the start, so this checks that the error begins
        // with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0U) << c.line << "\n" << error;
    }
}

// Transfers are counted without events, so the reply is step 2 and transfer 2. Bytes are numbered
// from zero: E4 47 44 30 against E4 47 45 30 differs from byte 2. A missing byte list, a cut
// block's unrecorded rest and a changed event summary all give no difference.
TEST(RecordingTest, TheFirstTransferThatDiffersAndWhy)
{
    const Recording good = Read(kSession);
    const std::string reply = R"("pipe":"PIPE01","size":4,"summary":"printer to host","bytes":"E4 47 44 30")";
    const struct {
        const char* name;
        std::string from;
        std::string to;
        std::size_t transfer;  // 0: none differs
        const char* why;
    } cases[] = {
        {"another byte", reply, R"("pipe":"PIPE01","size":4,"bytes":"E4 47 45 30")", 2, "other bytes from byte 2"},
        {"another pipe", reply, R"("pipe":"PIPE00","size":4,"bytes":"E4 47 44 30")", 2, "another pipe"},
        {"another length", reply, R"("pipe":"PIPE01","size":5,"bytes":"E4 47 44 30 00")", 2, "another length"},
        {"bytes not recorded: the lengths decide", reply, R"("pipe":"PIPE01","size":4)", 0, ""},
        {"a data block's unrecorded rest", R"("bytes":"53 30 ...")", R"("bytes":"53 30 31 ...")", 0, ""},
        {"events differ", R"("summary":"library started")", R"("summary":"dropped")", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kSession;
        text.replace(text.find(c.from), c.from.size(), c.to);
        const auto difference = FirstDifference(good, Read(text));
        if (c.transfer == 0) {
            EXPECT_FALSE(difference.has_value());
            continue;
        }
        ASSERT_TRUE(difference.has_value());
        EXPECT_EQ(difference->transfer, c.transfer);
        EXPECT_EQ(difference->why, c.why);
    }

    Recording shorter = good;
    shorter.steps.pop_back();
    const auto fewer = FirstDifference(good, shorter);
    ASSERT_TRUE(fewer.has_value());
    EXPECT_EQ(fewer->transfer, 3U);
    EXPECT_EQ(fewer->actual, nullptr);
    EXPECT_EQ(DifferenceText(*fewer, 546),
              "transfer 3: a transfer fewer than expected, 0.054 s into the session\n"
              "  expected PIPE00, 4096 bytes: 53 30 ... (host to printer) [line 5]\n"
              "  actual   no more transfers\n");
    // With the arguments swapped, the same gap reads as an extra transfer.
    EXPECT_EQ(FirstDifference(shorter, good)->why, "a transfer more than expected");
}

TEST(RecordingTest, CompareCommandSaysWhereAndExitsAsItFound)
{
    // The process id in the file names keeps concurrent runs from sharing files.
    const std::string base = ::testing::TempDir() + "korvel-compare-" + std::to_string(getpid());
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(base + name) << text;
        return base + name;
    };
    std::string other = kSession;
    // 11 is the length of "E4 47 44 30". Its last byte changes, so the difference is reported from
    // byte 3, at 559 - 546 = 13 ms.
    other.replace(other.find("E4 47 44 30"), 11, "E4 47 44 31");
    const std::string good = write("good", kSession);
    const std::string changed = write("changed", other);
    const std::string damaged = write("damaged", std::string(kSession) + "{\"time_ms\":\n");

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCompare({good, good}, out, err), 0);
    // Only transfers are counted; the event is left out.
    EXPECT_EQ(out.str(), "the recordings match: 3 transfers\n");
    // Only out is cleared. err keeps accumulating, which is why the later check searches it with
    // find.
    out.str("");
    EXPECT_EQ(RunCompare({good, changed}, out, err), 1);
    EXPECT_EQ(out.str().rfind("transfer 2: other bytes from byte 3, 0.013 s into the session\n", 0), 0U) << out.str();
    EXPECT_EQ(RunCompare({good, damaged}, out, err), 2);
    EXPECT_NE(err.str().find(damaged + ", line 6: not a JSON object"), std::string::npos) << err.str();
    // Exit code 2 covers a damaged file, a single argument and a file that does not exist.
    EXPECT_EQ(RunCompare({good}, out, err), 2);
    EXPECT_EQ(RunCompare({good, base + "missing"}, out, err), 2);
    for (const char* name : {"good", "changed", "damaged"}) {
        std::remove((base + name).c_str());
    }
}

}  // namespace
}  // namespace korvel::sim
