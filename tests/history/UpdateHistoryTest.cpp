// The update history as the tool writes it: a record for every check and every
// download, on virtual time against the in-process printer, in a temporary
// XDG_STATE_HOME. A history that cannot be written never stops an update.
#include "HistoryFixture.h"
#include "TextMatch.h"
#include "WorkflowFixture.h"

#include "history/HistoryFile.h"
#include "history/UpdateHistory.h"
#include "platform/LogOutput.h"
#include "tests/support/CaseName.h"

#include <chrono>

namespace korvel::testing {
namespace {

using korvel::testing::PrintTo;
using json = nlohmann::ordered_json;

// 2025-03-04T05:06:07Z
const auto kFixedTime = std::chrono::system_clock::time_point(std::chrono::seconds(1741064767));

// Runs the whole tool through WorkflowFixture, with an UpdateHistory registered as the run
// observer, so that every check or download writes a record under a temporary state folder.
class UpdateHistoryTest : public WorkflowFixture {
public:
    void SetUp() override
    {
        // The base setup comes first, then the history is put in place, so it is already the
        // observer when a test starts the tool.
        WorkflowFixture::SetUp();
        UseStateHome(temporary.path() + "/state");
    }

    // Sets XDG_STATE_HOME and builds a new UpdateHistory on the path DefaultHistoryPath derives
    // from it. The previous UpdateHistory is freed when the unique_ptr is reassigned. The clock
    // lambda makes every record carry kFixedTime.
    void UseStateHome(const std::string& stateHome)
    {
        ScopedEnvironment::Set("XDG_STATE_HOME", stateHome.c_str());
        history = std::make_unique<UpdateHistory>("korvel-update", DefaultHistoryPath(), [] { return kFixedTime; });
        runObserver = history.get();
    }

    // Reads the records back through HistoryFile. Up to 100 is more than any test here writes.
    std::vector<json> Records() const { return HistoryFile(DefaultHistoryPath()).ReadLast(100).records; }

    // Only the lines the history itself logs, which begin with "history:". Other log output is
    // ignored.
    std::vector<std::string> HistoryLogLines() const
    {
        std::vector<std::string> lines;
        for (const auto& line : logLines) {
            if (StartsWith(line, "history:")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Members are destroyed in reverse order: the log sink goes first, then the history, then
    // XDG_STATE_HOME is restored, and the folder is removed last.
    TemporaryFolder temporary;
    ScopedEnvironment savedStateHome{"XDG_STATE_HOME"};
    std::unique_ptr<UpdateHistory> history;
    std::vector<std::string> logLines;
    // While the fixture lives, every log line is collected into logLines.
    ScopedLogSink log{[this](const std::string& line) { logLines.push_back(line); }};
};

// One run scenario and the fields its last record must hold.
struct RecordCase {
    const char* name;
    std::function<void(sim::InProcessPrinterHost&)> printers;
    bool download;
    bool forced;
    // Of the last record.
    std::string run;
    // A json value, so that a case can expect null when the run ended without any message.
    json outcomeId;
    std::vector<int> messageIds;
    std::string unit;
    std::string type;
    int set;
    // "/" means that both version and checksum are empty strings.
    std::string data1Before;  // "version/checksum"
    std::string data1After;
};

void OnePrinter(sim::InProcessPrinterHost& host)
{
    host.AddPrinter(PrinterNeedingUpdate());
}

// A check that finds a printer needing an update ends with no message, so its outcome id is null.
// The forced case expects an empty unit and type.
const RecordCase kRecordCases[] = {
    {"CheckAcceptingThePrinter", OnePrinter, false, false, "check", nullptr, {}, "601001", "A", 1, "450C12/2F3A", "/"},
    {"CheckOfAnUpToDatePrinter",
     [](auto& h) { h.AddPrinter(PrinterUpToDate()); },
     false,
     false,
     "check",
     2005,
     {2005},
     "601001",
     "A",
     1,
     "450F12/6CA8",
     "/"},
    {"CheckWithoutAPrinter", [](auto&) {}, false, false, "check", 2000, {2000}, "", "", 0, "/", "/"},
    {"CheckOfAPrintingPrinter",
     [](auto& h) {
         // A printer that is busy printing gets set 0 and no DATA1 versions.
         sim::PrinterScenario printing;
         printing.printing = true;
         h.AddPrinter(printing);
     },
     false,
     false,
     "check",
     2002,
     {2002},
     "601001",
     "A",
     0,
     "/",
     "/"},
    {"Update", OnePrinter, true, false, "download", 2025, {2025}, "601001", "A", 1, "450C12/2F3A", "450F12/6CA8"},
    {"UpdateWhoseDataStalls",
     [](auto& h) {
         // The printer stops reading during the DATA1 data, so the download fails and there is no
         // "after" pair.
         h.AddPrinter().scenario().faults.stopReadingInData = sim::DataTrigger{kDataKindData1, 0};
     },
     true,
     false,
     "download",
     2007,
     {2007},
     "601001",
     "A",
     1,
     "450C12/2F3A",
     "/"},
    {"UpdateWhoseReadBackDiffers",
     [](auto& h) { h.AddPrinter().scenario().faults.wrongVersionsAfterDownload = true; },
     true,
     false,
     "download",
     2008,
     {2008},
     "601001",
     "A",
     1,
     "450C12/2F3A",
     "450C12/2F3A"},
    {"ForcedUpdate",
     [](auto& h) { h.AddPrinter(PrinterUpToDate()); },
     true,
     true,
     "download",
     2025,
     {2025},
     "",
     "",
     1,
     "450F12/6CA8",
     "450F12/6CA8"},
};

class HistoryRecordTest : public UpdateHistoryTest, public ::testing::WithParamInterface<RecordCase> {};

std::string Pair(const json& pair)
{
    return pair["version"].get<std::string>() + "/" + pair["checksum"].get<std::string>();
}

TEST_P(HistoryRecordTest, OneRecordPerRunWithThePrinterTheColumnsAndTheOutcome)
{
    const RecordCase& c = GetParam();
    // Only the forced case passes this switch. All other cases run with the fixture's default
    // arguments.
    if (c.forced) {
        arguments = ArgumentVector({"korvel-update", "-frcdlm"});
    }
    c.printers(host);
    StartTool();
    if (c.download) {
        ClickDownload();
    }

    const std::vector<json> records = Records();
    // A download first runs a check, so it writes two records: the check, then the download.
    ASSERT_EQ(records.size(), c.download ? 2U : 1U);
    EXPECT_EQ(records.front()["run"], "check");
    const json& record = records.back();
    // The time comes from the clock lambda, not from the system clock.
    EXPECT_EQ(record["time"], "2025-03-04T05:06:07Z");
    EXPECT_EQ(record["front_end"], "korvel-update");
    EXPECT_EQ(record["version"], "1.30");
    EXPECT_EQ(record["run"], c.run);
    EXPECT_EQ(record["forced"], c.forced);
    EXPECT_EQ(record["sales_mode"], false);
    EXPECT_EQ(record["printer"]["location"], nullptr) << "no printer was chosen";
    EXPECT_EQ(record["printer"]["unit"], c.unit);
    EXPECT_EQ(record["printer"]["type"], c.type);
    EXPECT_EQ(record["set"], c.set);
    // Every record lists all four kinds. The third one, DATA3, has no package pair because the
    // package does not carry it.
    ASSERT_EQ(record["kinds"].size(), 4U);
    EXPECT_EQ(record["kinds"][0]["kind"], "DATA1(M)");
    EXPECT_EQ(Pair(record["kinds"][0]["package"]), "450F12/6CA8");
    EXPECT_EQ(Pair(record["kinds"][0]["before"]), c.data1Before);
    EXPECT_EQ(Pair(record["kinds"][0]["after"]), c.data1After);
    EXPECT_EQ(Pair(record["kinds"][2]["package"]), "/") << "DATA3 is not in the package";

    EXPECT_EQ(record["outcome"]["id"], c.outcomeId);
    std::vector<int> ids;
    for (const json& message : record["messages"]) {
        ids.push_back(message["id"].get<int>());
    }
    EXPECT_EQ(ids, c.messageIds);
    // Only the last run showed messages.
    if (!toolkit.messages.empty()) {
        EXPECT_EQ(record["outcome"]["text"], toolkit.messages.front().text);
        EXPECT_EQ(record["messages"].back()["caption"], toolkit.messages.back().caption);
    } else {
        EXPECT_EQ(record["outcome"]["text"], "");
    }
    // Writing succeeded, so the history logged nothing.
    EXPECT_TRUE(HistoryLogLines().empty()) << ::testing::PrintToString(HistoryLogLines());
}

INSTANTIATE_TEST_SUITE_P(CheckAndDownload, HistoryRecordTest, ::testing::ValuesIn(kRecordCases), CaseName());

TEST_F(UpdateHistoryTest, TheFirstMessageIsTheOutcomeAndEveryMessageIsKept)
{
    // The leave command fails at the finish: its message, then "Success!".
    sim::SimulatedPrinter& printer = host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    const auto versionReply = [](const sim::TransferEntry& e) { return StartsWith(e.summary, "version reply"); };
    // The outer hook only arms the inner one at the first version reply. The printer therefore
    // stops reading at the second reply, near the end of the download.
    host.When(versionReply, [&] { host.When(versionReply, [&] { printer.scenario().faults.stopReading = true; }); });
    ClickDownload();
    const json record = Records().back();
    // The failure shown first becomes the outcome, and the "Success!" message that follows it is
    // kept second.
    EXPECT_EQ(record["outcome"]["id"], 2008);
    ASSERT_EQ(record["messages"].size(), 2U);
    EXPECT_EQ(record["messages"][1]["id"], 2025);
    EXPECT_EQ(record["messages"][1]["caption"], "Success!");
}

TEST_F(UpdateHistoryTest, AChosenPrintersLocationIsInEachRecord)
{
    // The location is set before the run, so it applies to both the check record and the download
    // record.
    history->SetLocation("usb:1-3.2");
    host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    ClickDownload();
    for (const json& record : Records()) {
        EXPECT_EQ(record["printer"]["location"], "usb:1-3.2");
    }
}

TEST_F(UpdateHistoryTest, PrinterTextsAreKeptByteForByteAndTheLineStaysJson)
{
    sim::PrinterScenario odd = PrinterNeedingUpdate();
    // An invalid byte, an escape sequence and a bell character, placed where printable text is
    // expected.
    odd.unitNumber = "6\xFF\x1B[2J";
    odd.typeLetter = '\x07';
    host.AddPrinter(odd);
    StartTool();
    sim::PrinterScenario oddVersions = PrinterNeedingUpdate();
    oddVersions.firmware[0] = {"45\xC3\x01", 0x1234};
    // The first printer is unplugged so that the second start checks only the printer with odd
    // versions. That second start writes the second record.
    host.printer(0).Unplug();
    host.AddPrinter(oddVersions);
    toolkit.ended = false;
    StartTool();

    const std::string file = ReadFile(DefaultHistoryPath());
    // JSON writes ESC as an escape, and StoredText turns 0xFF into the four characters \xFF, so
    // neither byte reaches the file raw.
    EXPECT_EQ(file.find('\x1B'), std::string::npos) << "a raw control byte in the file";
    EXPECT_EQ(file.find('\xFF'), std::string::npos) << "a byte that is not UTF-8 in the file";
    const std::vector<json> records = Records();
    ASSERT_EQ(records.size(), 2U);
    // After parsing, ESC is back as a byte, while 0xFF stays the text \xFF.
    EXPECT_EQ(records[0]["printer"]["unit"], "6\\xFF\x1B[2J");
    EXPECT_EQ(records[0]["printer"]["type"], "\x07");
    EXPECT_EQ(records[0]["outcome"]["id"], 2030);
    EXPECT_EQ(records[1]["outcome"]["id"], 2006);
    // The window shows the printer's bytes escaped; the record keeps that text as shown,
    // its backslashes escaped once more like any other.
    EXPECT_NE(records[1]["outcome"]["text"].get<std::string>().find("DATA1(M) : 45\\\\xC3\\\\x01 / 1234"),
              std::string::npos)
        << records[1]["outcome"]["text"];
}

TEST_F(UpdateHistoryTest, AHistoryThatCannotBeWrittenCostsOneLogLinePerRunAndTheUpdateGoesOn)
{
    // A regular file stands where the state folder should be, so the korvel-update folder beneath
    // it cannot be created.
    WriteFile(temporary.path() + "/not-a-folder", "");
    UseStateHome(temporary.path() + "/not-a-folder");
    host.AddPrinter(PrinterNeedingUpdate());
    StartTool();
    // The check run costs exactly one log line, and it names the path and the cause.
    ASSERT_EQ(HistoryLogLines().size(), 1U);
    EXPECT_TRUE(StartsWith(HistoryLogLines()[0], "history: record not written to " + temporary.path()
                                                     + "/not-a-folder/korvel-update/history.jsonl: cannot create"))
        << HistoryLogLines()[0];
    // The download still succeeds and reports as usual, and its own run adds just one more log
    // line.
    ClickDownload();
    EXPECT_EQ(NewMessageTexts(),
              std::vector<std::string>{"Success!: Success!\nThis DATA was downloaded properly on printer."});
    EXPECT_EQ(HistoryLogLines().size(), 2U);
}

TEST_F(UpdateHistoryTest, NoPlaceForAHistoryCostsOneLogLine)
{
    // With both variables unset, DefaultHistoryPath finds no place. This UpdateHistory is built
    // without the clock argument.
    const ScopedEnvironment home("HOME");
    ScopedEnvironment::Set("HOME", nullptr);
    ScopedEnvironment::Set("XDG_STATE_HOME", nullptr);
    UpdateHistory nowhere("korvel-update", DefaultHistoryPath());
    // An empty report is enough to make it log that it keeps no history.
    nowhere.RunEnded(RunReport{});
    EXPECT_EQ(HistoryLogLines(),
              std::vector<std::string>{"history: not kept: neither XDG_STATE_HOME nor HOME names an absolute folder"});
}

}  // namespace
}  // namespace korvel::testing
