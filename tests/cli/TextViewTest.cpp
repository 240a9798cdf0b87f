/*
 * Checks TextView writing to string streams in two modes. With no terminal given, progress becomes
 * separate lines at most once per elapsed second, and messages go to standard error. With a
 * TerminalLine, which supplies a width and a clear sequence, the bar is redrawn in place using
 * carriage returns, and other output is written above it. Further cases cover the column table,
 * the escaping of printer text and the verdict after a check.
 */
#include "cli/views/ProgressText.h"
#include "cli/views/TextView.h"
#include "tests/support/TextMatch.h"

#include <gtest/gtest.h>

#include <sstream>

namespace korvel::cli {
namespace {

using korvel::testing::Lines;

// elapsedMs is in milliseconds and is shown as m:ss elapsed.
ProgressSnapshot At(const char* caption, int percent, std::uint32_t elapsedMs, const char* message = "")
{
    return {.caption = caption, .message = message, .percent = percent, .elapsedMs = elapsedMs};
}

// out collects standard output and err collects standard error; both views share this fixture.
struct TextViewFixture : ::testing::Test {
    std::ostringstream out;
    std::ostringstream err;
};

using PlainTextView = TextViewFixture;
using TerminalTextView = TextViewFixture;

TEST_F(PlainTextView, ProgressIsAPlainLineAtMostOnceASecondAndTheEndIsAlwaysShown)
{
    // std::nullopt for the terminal selects plain line output.
    TextView view(out, err, std::nullopt);
    // A step every 100 ms, the bar moving 1% each time, as in a 10 s wait.
    for (int step = 0; step <= 25; ++step) {
        // Steps 0 to 25 span 0 to 2500 ms, and only 0, 1000 and 2000 ms begin a new second, so
        // this loop writes three lines.
        view.Progress(At("Initializing...", step, static_cast<std::uint32_t>(step) * 100));
    }
    // The end is written at once, outside the once-a-second pace: 10500 ms shows as 0:10.
    view.ProgressEnded(At("Initializing...", 100, 10500));
    EXPECT_EQ(Lines(out.str()), (std::vector<std::string>{
                                    "Initializing... 0% (0:00 elapsed)",
                                    "Initializing... 10% (0:01 elapsed)",
                                    "Initializing... 20% (0:02 elapsed)",
                                    "Initializing... 100% (0:10 elapsed)",
                                }));
    // Plain output never uses a carriage return.
    EXPECT_EQ(out.str().find('\r'), std::string::npos);
    EXPECT_EQ(err.str(), "");
}

TEST_F(PlainTextView, AWindowThatStandsStillWritesNoMoreLines)
{
    TextView view(out, err, std::nullopt);
    for (std::uint32_t ms = 0; ms <= 18000; ms += 100) {
        // The percent stays at 40 for 18 seconds, and the end repeats 40, so only the first
        // snapshot writes a line.
        view.Progress(At("Upgrade", 40, 50000 + ms));
    }
    view.ProgressEnded(At("Upgrade", 40, 68000));
    EXPECT_EQ(Lines(out.str()).size(), 1U) << out.str();
}

TEST_F(PlainTextView, EachNewStageMessageIsOneLineAndEachWindowStartsAfresh)
{
    TextView view(out, err, std::nullopt);
    view.Progress(At("Upgrade", 0, 0, "Loading DATA1(M)...\nDo not power off the printer."));
    view.Progress(At("Upgrade", 0, 50, "Loading DATA1(M)...\nDo not power off the printer."));
    // A new message writes only its own line, because neither the percent nor the second has
    // changed; the end at the same 0% adds nothing.
    view.Progress(At("Upgrade", 0, 90, "Loading DATA2(T)...\nDo not power off the printer."));
    view.ProgressEnded(At("Upgrade", 0, 100));
    // After ProgressEnded, the next window's first snapshot is written even at 0% and 0:00.
    view.Progress(At("Version Check...", 0, 0));
    EXPECT_EQ(Lines(out.str()), (std::vector<std::string>{
                                    "Upgrade: Loading DATA1(M)... Do not power off the printer.",
                                    "Upgrade 0% (0:00 elapsed)",
                                    "Upgrade: Loading DATA2(T)... Do not power off the printer.",
                                    "Version Check... 0% (0:00 elapsed)",
                                }));
}

TEST_F(PlainTextView, MessagesAreTheCaptionThenTheTextOnStandardError)
{
    TextView view(out, err, std::nullopt);
    // Each line of the text is indented by two spaces under the caption, all on err; the message
    // id is not printed.
    view.Message(2000, "Error",
                 "Printer is not connected.\nPlease check a cable connection.\nAnd please restart this application.");
    EXPECT_EQ(err.str(),
              "Error\n"
              "  Printer is not connected.\n"
              "  Please check a cable connection.\n"
              "  And please restart this application.\n");
    EXPECT_EQ(out.str(), "");
}

TEST_F(PlainTextView, ColumnsAreTheWindowsRowsWithADashForEmptyFields)
{
    TextView view(out, err, std::nullopt);
    // Empty fields print as "-", and each column is padded to the width of its header.
    view.Columns({{"DATA1(M)", "450F12", "450C12", "2F3A", "450F12", "6CA8"}, {"DATA3(F)", "", "", "", "", ""}});
    EXPECT_EQ(Lines(out.str()), (std::vector<std::string>{
                                    "Data      Package  Before   Checksum  After    Checksum",
                                    "DATA1(M)  450F12   450C12   2F3A      450F12   6CA8",
                                    "DATA3(F)  -        -        -         -        -",
                                }));
}

TEST_F(PlainTextView, PrinterTextCannotSteerTheTerminal)
{
    TextView view(out, err, std::nullopt);
    // ESC bytes in a column field and in a message text must come out as the escaped text \x1B on
    // both streams.
    view.Columns({{"DATA1(M)", "450F12", "\x1b]0;x\x07", "2F3A", "", ""}});
    view.Message(2006, "Version Check", "DATA1(M) : \x1b[2J / 2F3A");
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
    EXPECT_EQ(err.str().find('\x1b'), std::string::npos);
    EXPECT_NE(out.str().find("\\x1B]0;x\\x07"), std::string::npos);
}

TEST_F(PlainTextView, TheVerdictFollowsTheCheck)
{
    const struct {
        bool download;
        CheckReport check;
        const char* verdict;
    } cases[] = {
        {false, {.ready = true}, "An update is available; --download installs it.\n"},
        {true, {.ready = true}, "An update is available; downloading it.\n"},
        {false, {.ready = true, .upToDate = true}, "The printer is up to date.\n"},
        {false, {.ready = false}, ""},
    };
    for (const auto& c : cases) {
        std::ostringstream caseOut;
        TextView view(caseOut, err, std::nullopt);
        // Start records whether this is a download, which chooses the wording of the verdict that
        // Check writes; a check that is not ready writes no verdict.
        view.Start({.download = c.download});
        view.Check(c.check);
        EXPECT_EQ(caseOut.str(), c.verdict);
    }
}

// The default clearToEnd is the visible marker "<el>", so tests can see exactly where the line is
// cleared.
TerminalLine Terminal(int width, std::string clearToEnd = "<el>")
{
    return {.width = [width] { return width; }, .clearToEnd = std::move(clearToEnd)};
}

TEST_F(TerminalTextView, OneLineIsRedrawnInPlaceAndKeptWhenTheWindowGoes)
{
    TextView view(out, err, Terminal(60));
    view.Progress(At("Upgrade", 10, 1000));
    view.Progress(At("Upgrade", 10, 1000));  // unchanged: nothing written
    view.Progress(At("Upgrade", 20, 2000));
    view.ProgressEnded(At("Upgrade", 100, 9000));
    const std::string text = out.str();
    // The three redraws at 10%, at 20% and at the end each begin with \r, and the unchanged call
    // writes nothing; only the end adds a newline, so the final bar stays on screen.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 3);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_EQ(text.back(), '\n');
    const std::string last = text.substr(text.rfind('\r') + 1);
    // On a 60-column terminal the bar is drawn 57 wide, three less than the width.
    EXPECT_EQ(last, ProgressBarLine(At("Upgrade", 100, 9000), 57) + "\n");
}

TEST_F(TerminalTextView, OtherLinesAppearAboveTheBarWhichIsDrawnAgain)
{
    TextView view(out, err, Terminal(60));
    view.Progress(At("Upgrade", 10, 1000));
    const std::string bar = ProgressBarLine(At("Upgrade", 10, 1000), 57);
    // Emptying out keeps only what the interrupt writes.
    out.str("");
    view.Interrupt(InterruptAction::Warned);
    // The bar is cleared, the warning goes to standard error, the bar returns.
    EXPECT_EQ(out.str(), "\r<el>\r" + bar);
    EXPECT_NE(err.str().find("may leave the printer in download mode"), std::string::npos);
}

TEST_F(TerminalTextView, WithoutAClearSequenceTheOldLineIsOverwrittenWithSpaces)
{
    TextView view(out, err, Terminal(60, ""));
    view.Progress(At("Version Check...", 10, 1000));
    const std::size_t before = ProgressBarLine(At("Version Check...", 10, 1000), 57).size();
    out.str("");
    view.Notice("note");
    // With an empty clear sequence, the old bar is blanked with as many spaces as it had
    // characters, between two carriage returns.
    EXPECT_EQ(out.str().substr(0, before + 2), "\r" + std::string(before, ' ') + "\r");
}

}  // namespace
}  // namespace korvel::cli
