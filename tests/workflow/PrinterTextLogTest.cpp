// What a printer reports (versions, unit number, type letter) reaches the log
// and the window escaped: it can neither forge a log line nor put control bytes
// on the terminal.
#include "TextMatch.h"
#include "WorkflowFixture.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace korvel::testing {
namespace {

using korvel::testing::PrintTo;

// Feeds a printer scenario with text holding control, delete, high or backslash bytes, runs the
// check (and, when asked, the download), and captures standard error. Each case is checked three
// ways. Every logged byte must be printable ASCII or a newline. The count of lines starting with
// "message:" must equal the boxes actually shown, so injected text cannot add one. The expected
// escaped fragments must appear in the log and in the boxes. A separate test checks the same
// escaping on a window control. The expected versions show the text cut to six bytes before
// escaping: "\nmessage: Success!" is logged as \x0Amessa.
struct ForgedReplyCase {
    std::string name;
    // Alters the fixture and the scenario before the printer is added and the tool starts.
    std::function<void(WorkflowFixture&, sim::PrinterScenario&)> arrange;
    // True for cases that press Download after the check, to see the version read back in download
    // mode.
    bool clickDownload;
    std::vector<std::string> logged;  // fragments of the log, as written
    std::vector<std::string> shown;   // fragments of the message boxes ("caption: text")
};

// Passes the forced-download switch; it is set before StartTool so the tool sees it when it
// starts.
void Forced(WorkflowFixture& f)
{
    f.arguments = ArgumentVector({"korvel-update", "-frcdlm"});
}

const std::vector<ForgedReplyCase> kForgedReplyCases = {
    {"LineBreakAndMessageInVersion",
     [](WorkflowFixture&, sim::PrinterScenario& s) { s.firmware[0].text = "\nmessage: Success!"; },
     false,
     {"check: printer holds \\x0Amessa/2F3A 452B11/9C41"},
     {"Version Check: This program is not applicable on this printer.\nDATA1(M) : \\x0Amessa / 2F3A\n"}},
    {"TerminalTitleSequenceInVersion",
     [](WorkflowFixture&, sim::PrinterScenario& s) { s.firmware[1].text = "\x1b]0;X\a"; },
     false,
     {"check: printer holds 450C12/2F3A \\x1B]0;X\\x07/9C41"},
     {"\nDATA2(T) : \\x1B]0;X\\x07 / 9C41"}},
    {"BackslashInVersion",
     [](WorkflowFixture&, sim::PrinterScenario& s) { s.firmware[0].text = "\\x41A1"; },
     false,
     {"check: printer holds \\\\x41A1/2F3A", "DATA1(M) : \\\\x41A1 / 2F3A\\n"},
     {"DATA1(M) : \\\\x41A1 / 2F3A\n"}},
    {"DeleteAndHighBytesInVersion",
     [](WorkflowFixture&, sim::PrinterScenario& s) { s.firmware[3].text = "\x7f\xc3\xa9\xff"; },
     false,
     {"check: printer holds 450C12/2F3A 452B11/9C41 453A11/5D20 \\x7F\\xC3\\xA9\\xFF/A216"},
     {}},
    {"CarriageReturnInUnitNumber",
     [](WorkflowFixture&, sim::PrinterScenario& s) { s.unitNumber = "\r60100"; },
     false,
     {"unit=\\x0D60100 "},
     {"Error: This Firmware is not compatible with this printer."}},
    {"EscapeAsTypeLetter",
     [](WorkflowFixture&, sim::PrinterScenario& s) { s.typeLetter = '\x1b'; },
     false,
     {"check: model=5f type=\\x1B unit=601001 "},
     {"Error: This Firmware is not compatible with this printer."}},
    {"ForcedDownloadReadsBackForgedVersion",
     [](WorkflowFixture& f, sim::PrinterScenario& s) {
         // The forced switch lets the download run, and the forged version is read back unchanged
         // after it. The failure box is then shown, and the "show" log lines carry the escaped
         // text.
         Forced(f);
         s.firmware[0].text = "\nmessage: Success!";
         s.faults.wrongVersionsAfterDownload = true;
     },
     true,
     {"show: before \\x0Amessa/2F3A", "after \\x0Amessa/2F3A"},
     {"Error: Failed!\nPlease turn the printer OFF and then ON, and download again."}},
};

class PrinterTextLogTest : public WorkflowFixture, public ::testing::WithParamInterface<ForgedReplyCase> {};

TEST_P(PrinterTextLogTest, LogsThePrinterTextEscaped)
{
    sim::PrinterScenario scenario = PrinterNeedingUpdate();
    GetParam().arrange(*this, scenario);
    host.AddPrinter(scenario);

    ::testing::internal::CaptureStderr();
    StartTool();
    if (GetParam().clickDownload) {
        ClickDownload();
    }
    const std::string log = ::testing::internal::GetCapturedStderr();

    // Finds the first byte outside 0x20 to 0x7E other than a newline. A raw carriage return,
    // escape, delete or byte of 0x80 and up in the log fails here.
    const auto outside = std::find_if(log.begin(), log.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c != '\n' && (byte < 0x20 || byte >= 0x7F);
    });
    EXPECT_EQ(outside, log.end()) << "a byte outside printable ASCII at offset " << (outside - log.begin());

    const std::vector<std::string> lines = Lines(log);
    // A forged "message:" line would make this count exceed the boxes recorded by the toolkit.
    const auto messageLines = std::count_if(lines.begin(), lines.end(),
                                            [](const std::string& line) { return line.rfind("message:", 0) == 0; });
    EXPECT_EQ(static_cast<std::size_t>(messageLines), toolkit.messages.size()) << log;

    for (const std::string& fragment : GetParam().logged) {
        EXPECT_TRUE(AnyContains(lines, fragment)) << "not logged: " << fragment << "\n" << log;
    }
    for (const std::string& fragment : GetParam().shown) {
        EXPECT_TRUE(AnyContains(MessageTexts(), fragment)) << "not shown: " << fragment;
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, PrinterTextLogTest, ::testing::ValuesIn(kForgedReplyCases), CaseName());

TEST_F(WorkflowFixture, WindowShowsPrinterVersionsEscaped)
{
    Forced(*this);
    sim::PrinterScenario scenario = PrinterNeedingUpdate();
    // The control is expected to show each control byte as \xNN, while DATA2's version stays as
    // the printer sent it.
    scenario.firmware[0].text = "\n\x1b[2J";
    host.AddPrinter(scenario);
    StartTool();
    EXPECT_EQ(toolkit.ControlText(ctl::kBeforeVersion[0]), "\\x0A\\x1B[2J");
    EXPECT_EQ(toolkit.ControlText(ctl::kBeforeVersion[1]), "452B11");
}

}  // namespace
}  // namespace korvel::testing
