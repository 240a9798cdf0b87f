// A recorded session played back: a printer that answers from the recording,
// on virtual time, against the tool's channel as the tool drives it.
#include "InProcessFixture.h"

#include "TestBlocks.h"
#include "sim/daemon/RecordFile.h"
#include "sim/replay/RecordingCompare.h"
#include "sim/replay/ReplayScript.h"
#include "tests/support/TextMatch.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

namespace korvel::sim::testing {
namespace {

using korvel::testing::AnyContains;
using korvel::testing::MakeSRecordText;

// Large enough that the faults set at 8192 DATA2 bytes below are reached inside the download.
const std::string kReplayData2 = MakeSRecordText(0x500000, 8000, 0xBEB3, false);  // about 23 KB of text

using Steps = std::function<std::vector<bool>(InProcessSession&)>;

// Writes every entry of a live record with EntryJson and reads the text back through
// ReadRecording. Replayed sessions therefore pass through the same parser as a recorded file. On a
// parse error the test is flagged and an empty Recording is returned.
Recording ToRecording(const TransferRecord& record)
{
    std::string text;
    for (const TransferEntry& entry : record.entries()) {
        text += EntryJson(entry) + "\n";
    }
    std::istringstream in(text);
    std::string error;
    auto recording = ReadRecording(in, error);
    EXPECT_TRUE(recording.has_value()) << error;
    return recording.value_or(Recording{});
}

// Returns the text of entry 0 of the versions the session reads. Callers ignore the result when
// they only need the request and reply to happen.
std::string Data1Text(InProcessSession& session)
{
    return session.ReadVersions().data[0].Text();
}

// Requests versions, then moves virtual time by 1000 ms before reading so the reply is there.
// Returns true only when both succeed.
bool ReadsVersions(InProcessSession& s)
{
    PrinterVersions versions;
    const bool requested = s.channel.RequestVersions();
    s.clock.Advance(1000);
    return requested && s.channel.ReadVersions(versions);
}

// What the tool does in an update, and how each step went.
std::vector<bool> Update(InProcessSession& s)
{
    // Elements of a braced list are evaluated left to right, so Open runs before ReadsVersions.
    // The indices are: 0 open, 1 versions, 2 enter, 3 reopen, 4 download, 5 versions, 6 leave.
    std::vector<bool> went{s.channel.Open(), ReadsVersions(s)};
    went.push_back(s.channel.EnterDownloadMode());
    s.clock.Advance(kEnterWaitMs);
    s.channel.Close();
    went.push_back(s.channel.Open());
    went.push_back(s.Download(kDataKindData2, kReplayData2));
    s.clock.Advance(1000);
    went.push_back(ReadsVersions(s));
    went.push_back(s.channel.LeaveDownloadMode());
    s.channel.Close();
    s.clock.Advance(kLeaveWaitMs);
    return went;
}

class ReplayTest : public ::testing::Test {
protected:
    // Runs the steps against a fresh session whose printer follows the scenario. Keeps their
    // results in recorded for comparison with the replay, and returns what that session's host
    // recorded.
    Recording Record(const Steps& steps, const PrinterScenario& scenario = {})
    {
        InProcessSession recording;
        recording.host.AddPrinter(scenario);
        recorded = steps(recording);
        return ToRecording(recording.host.record());
    }

    // A new session whose printer 0 plays the recording. Made after the
    // recording's, as the in-process host serves the session bound last.
    InProcessSession& Follow(const Recording& recording, AfterMismatch after = AfterMismatch::Stop)
    {
        reports.clear();
        // Every report the script makes is appended to reports, which was just cleared, so the
        // count checks in each test see only this replay.
        script = std::make_unique<ReplayScript>(recording, after,
                                                [this](const std::string& text) { reports.push_back(text); });
        replaying = std::make_unique<InProcessSession>();
        replaying->host.AddPrinter().Follow(script.get());
        return *replaying;
    }

    // The script is finished before Matched is read. A recording with transfers left over then
    // counts as a mismatch and adds its report.
    bool Finish()
    {
        script->Finish();
        return script->Matched();
    }

    // The result of each step when recorded, index for index as the step functions return them.
    std::vector<bool> recorded;
    std::unique_ptr<InProcessSession> replaying;
    std::unique_ptr<ReplayScript> script;
    std::vector<std::string> reports;
};

TEST_F(ReplayTest, AWholeUpdatePlaysBackTransferByTransfer)
{
    PrinterScenario updated;
    updated.firmware[0] = {"450F12", 0x6CA8};
    const Recording recording = Record(Update, updated);
    InProcessSession& replay = Follow(recording);

    EXPECT_EQ(Update(replay), recorded);
    EXPECT_TRUE(Finish()) << ::testing::PrintToString(reports);
    EXPECT_TRUE(reports.empty());
    // Recording the replayed session again must give the same transfers. The message after << is
    // only built when the check fails, so *difference is read only when a difference exists.
    const auto difference = FirstDifference(recording, ToRecording(replay.host.record()));
    EXPECT_FALSE(difference) << DifferenceText(*difference, 0);
    EXPECT_TRUE(replay.host.protocolErrors().empty());
}

TEST_F(ReplayTest, TheReplyIsTheRecordingsNotThePrintersOwn)
{
    PrinterScenario other;
    other.firmware[0] = {"450F12", 0x6CA8};
    InProcessSession& replay = Follow(Record(
        [](InProcessSession& s) {
            std::vector<bool> went{s.channel.Open()};
            Data1Text(s);
            return went;
        },
        other));
    ASSERT_TRUE(replay.channel.Open());
    EXPECT_EQ(Data1Text(replay), "450F12") << "the replaying printer itself holds 450C12";
    EXPECT_TRUE(Finish());
}

// A USB trace's lines come from several threads: a reply may be written before
// the command it answers, and another pipe's line between the two.
TEST_F(ReplayTest, LinesOfSeveralThreadsStillPlayInOrder)
{
    // The first version request is swapped with its reply so the reply comes first. An event
    // carrying the second request's time is placed right after that request. The replay must still
    // pair each command with its answer.
    Recording recording = Record(Update);
    auto& steps = recording.steps;
    const auto next = [&steps](const std::string& summary, std::vector<RecordedStep>::iterator from) {
        const auto found =
            std::find_if(from, steps.end(), [&summary](const RecordedStep& s) { return s.summary == summary; });
        EXPECT_NE(found, steps.end()) << summary;
        return found;
    };
    const auto firstRequest = next("version request", steps.begin());
    std::iter_swap(firstRequest, next("version reply", firstRequest));
    RecordedStep otherPipe;
    otherPipe.event = true;
    otherPipe.summary = "claimed interface 0: LIBUSB_SUCCESS";
    // After the swap the first request sits where its reply was, so the search restarts one past
    // it to reach the second request.
    const auto secondRequest = next("version request", next("version request", steps.begin()) + 1);
    otherPipe.timeMs = secondRequest->timeMs;
    steps.insert(secondRequest + 1, otherPipe);

    InProcessSession& replay = Follow(recording);
    EXPECT_EQ(Update(replay), recorded);
    EXPECT_TRUE(Finish()) << ::testing::PrintToString(reports);
}

TEST_F(ReplayTest, AChangedReplyIsWhatTheToolReads)
{
    Recording recording = Record(Update);
    // cppcheck-suppress constVariable ; the reply's bytes are changed through it
    for (RecordedStep& step : recording.steps) {
        if (step.summary == "version reply") {
            // Overwrites six bytes from offset 4 of the first version reply. copy_n takes the six
            // characters without the literal's terminator.
            std::copy_n("450F12", 6, step.bytes->bytes.begin() + 4);
            break;
        }
    }
    InProcessSession& replay = Follow(recording);
    ASSERT_TRUE(replay.channel.Open());
    EXPECT_EQ(Data1Text(replay), "450F12");
    replay.channel.Close();

    // The tool stops there, as it does for a printer that is up to date.
    EXPECT_FALSE(Finish());
    // Transfers 1 and 2 are the version request and reply, so transfer 3, entering download mode,
    // is where the session stopped short.
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_TRUE(AnyContains(reports, "transfer 3: the session ended before the recording did"))
        << ::testing::PrintToString(reports);
    EXPECT_FALSE(AnyContains(reports, "leaves the bus")) << "nothing is left to stop";
}

TEST_F(ReplayTest, ADifferentCommandLeavesTheRecordingAtItsTransfer)
{
    // Stop refuses the differing write and unplugs the printer. Strict takes the write, and Data1
    // then reads 450C12.
    const struct {
        AfterMismatch after;
        bool writeTaken;
        const char* data1AfterIt;  // what the printer answers, if anything
    } cases[] = {
        {AfterMismatch::Stop, false, ""},
        {AfterMismatch::Strict, true, "450C12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after == AfterMismatch::Stop ? "stop" : "strict");
        InProcessSession& session = Follow(Record(Update), c.after);
        ASSERT_TRUE(session.channel.Open());
        Data1Text(session);
        EXPECT_EQ(session.channel.PrepareData(kDataKindData1), c.writeTaken) << "recorded: enter download mode";
        ASSERT_EQ(reports.size(), 1U);
        EXPECT_TRUE(AnyContains(reports, "transfer 3: another length")) << ::testing::PrintToString(reports);
        // Transfer 3 was recorded as the 8-byte enter command, so a prepare command differs first
        // in its length.
        EXPECT_TRUE(AnyContains(reports, "expected PIPE00, 8 bytes: 1B 66")) << ::testing::PrintToString(reports);
        if (c.writeTaken) {
            EXPECT_EQ(Data1Text(session), c.data1AfterIt);
        } else {
            EXPECT_FALSE(session.host.printer(0).IsPlugged());
        }
        EXPECT_FALSE(Finish());
        EXPECT_EQ(reports.size(), 1U) << "only the first difference is reported";
    }
}

TEST_F(ReplayTest, AWriteBeyondTheRecordingIsADifference)
{
    // The recording holds only the open, so the first write is transfer 1 and is refused.
    InProcessSession& replay = Follow(Record([](InProcessSession& s) { return std::vector<bool>{s.channel.Open()}; }));
    ASSERT_TRUE(replay.channel.Open());
    EXPECT_FALSE(replay.channel.RequestVersions());
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_TRUE(AnyContains(reports, "transfer 1: a transfer more than recorded")) << ::testing::PrintToString(reports);
    EXPECT_TRUE(AnyContains(reports, "expected no more transfers")) << ::testing::PrintToString(reports);
}

TEST_F(ReplayTest, AReplyWithoutItsBytesIsNeverInvented)
{
    Recording recording = Record(Update);
    for (RecordedStep& step : recording.steps) {
        if (step.summary == "version reply") {
            step.bytes.reset();
            break;
        }
    }
    InProcessSession& replay = Follow(recording);
    ASSERT_TRUE(replay.channel.Open());
    // The reply's bytes were dropped from the recording, so the request fails rather than getting
    // a made-up answer.
    EXPECT_FALSE(replay.channel.RequestVersions());
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_TRUE(AnyContains(reports, "transfer 2: the recording does not hold this reply's bytes"))
        << ::testing::PrintToString(reports);
}

// The ways a printer stops taking data, recorded as faults and played back by a
// printer without any: the tool meets each at the same block.
TEST_F(ReplayTest, APrinterThatFailedInTheDataFailsThereAgain)
{
    // Each fault fires at DATA2 byte 8192 while recording. The replaying printer has no faults,
    // yet the recording alone makes the download at index 4 fail at the same block. Only the
    // vanishing case leaves the printer unplugged.
    const struct {
        const char* name;
        void (*fault)(PrinterFaults&);
        bool plugged;
    } cases[] = {
        {"vanishes",
         [](PrinterFaults& f) {
             f.vanishInData = DataTrigger{kDataKindData2, 8192};
         },
         false},
        {"halts",
         [](PrinterFaults& f) {
             f.stallInData = DataTrigger{kDataKindData2, 8192};
         },
         true},
        {"stops reading",
         [](PrinterFaults& f) {
             f.stopReadingInData = DataTrigger{kDataKindData2, 8192};
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterScenario faulty;
        c.fault(faulty.faults);
        InProcessSession& session = Follow(Record(Update, faulty));
        ASSERT_EQ(recorded[4], false) << "the data failed when recorded";

        EXPECT_EQ(Update(session), recorded);
        EXPECT_EQ(session.host.printer(0).IsPlugged(), c.plugged);
        EXPECT_TRUE(Finish()) << ::testing::PrintToString(reports);
    }
}

// Recorded with a 2000 ms restart and played by a printer whose own restart is longer. Traced: the
// printer is absent at 1900 ms and back at 2100 ms. The unplug recorded at 20000 ms shows at 20100
// ms. The plug recorded at 50000 ms is not yet in at 49100 ms but is by 51100 ms.
TEST_F(ReplayTest, RestartsAndReturnsTakeTheirRecordedTime)
{
    PrinterScenario quick;
    quick.restartMs = 2000;
    InProcessSession& replay = Follow(Record(
        [](InProcessSession& s) {
            std::vector<bool> went{s.channel.Open(), s.channel.EnterDownloadMode()};
            s.channel.Close();
            s.clock.Advance(2000);
            s.host.printer(0).IsPresent();  // as the daemon looks every 250 ms
            s.clock.Advance(18000);
            s.host.printer(0).Unplug();
            s.clock.Advance(30000);
            s.host.printer(0).Plug();
            return went;
        },
        quick));
    SimulatedPrinter& printer = replay.host.printer(0);
    ASSERT_TRUE(replay.channel.Open());
    ASSERT_TRUE(replay.channel.EnterDownloadMode());
    replay.clock.Advance(1900);
    EXPECT_FALSE(printer.IsPresent());
    replay.clock.Advance(200);
    EXPECT_TRUE(printer.IsPresent()) << "back after 2 s, not its own 5 s";
    EXPECT_EQ(printer.mode(), PrinterMode::Download);

    // IsPresent lets timed state catch up, as the daemon's loop does.
    replay.clock.Advance(18000);
    EXPECT_FALSE(printer.IsPresent());
    EXPECT_FALSE(printer.IsPlugged());
    replay.clock.Advance(29000);
    EXPECT_FALSE(printer.IsPresent());
    replay.clock.Advance(2000);
    EXPECT_TRUE(printer.IsPresent());
    EXPECT_TRUE(Finish());
}

TEST_F(ReplayTest, AToolThatWaitsLessThanRecordedIsADifferenceButGoesOn)
{
    // Builds steps with a chosen wait between prepare and start. Recorded at 10000 ms and replayed
    // at 3000 ms, the start comes early. That is reported as a difference, yet every step still
    // succeeds as recorded.
    const auto prepareThenStart = [](std::uint32_t waitMs) {
        return [waitMs](InProcessSession& s) {
            std::vector<bool> went{s.channel.Open(), s.channel.EnterDownloadMode()};
            s.clock.Advance(kEnterWaitMs);
            s.channel.Close();
            went.push_back(s.channel.Open());
            went.push_back(s.channel.PrepareData(kDataKindData2));
            s.clock.Advance(waitMs);
            went.push_back(s.channel.StartData(kDataKindData2));
            return went;
        };
    };
    // The argument runs first, so the recording with the 10000 ms wait and its replay exist before
    // the 3000 ms steps start.
    EXPECT_EQ(prepareThenStart(3000)(Follow(Record(prepareThenStart(10000)))), recorded)
        << "the bytes match, so the printer goes on";
    EXPECT_FALSE(Finish());
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_TRUE(AnyContains(reports, "earlier than recorded")) << ::testing::PrintToString(reports);

    // Within the tolerance: no difference.
    prepareThenStart(static_cast<std::uint32_t>(10000 + TimingToleranceMs(10000) - 200))(
        Follow(Record(prepareThenStart(10000))));
    // The second replay waits 200 ms less than 10000 plus TimingToleranceMs(10000). That is longer
    // than recorded but within the tolerance, so it matches.
    EXPECT_TRUE(Finish()) << ::testing::PrintToString(reports);
}

}  // namespace
}  // namespace korvel::sim::testing
