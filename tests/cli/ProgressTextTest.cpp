/*
 * Checks the text helpers behind the console progress display: FormatDuration,
 * EstimateRemainingMs, and the plain and bar lines built from a ProgressSnapshot. At fills
 * remainingMs through EstimateRemainingMs, so each line test also depends on that estimate.
 */
#include "cli/console/ConsoleProgressWindow.h"
#include "cli/views/ProgressText.h"

#include <gtest/gtest.h>

namespace korvel::cli {
namespace {

ProgressSnapshot At(int percent, std::uint32_t elapsedMs)
{
    return {.caption = "Upgrade",
            .message = "",
            .percent = percent,
            .elapsedMs = elapsedMs,
            .remainingMs = EstimateRemainingMs(elapsedMs, percent)};
}

TEST(ProgressText, Durations)
{
    const struct {
        std::uint32_t ms;
        const char* text;
    } cases[] = {{0, "0:00"}, {999, "0:00"}, {7000, "0:07"}, {96000, "1:36"}, {3723000, "1:02:03"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDuration(c.ms), c.text) << c.ms;
    }
}

TEST(ProgressText, RemainingTimeIsEstimatedFromThePartDone)
{
    EXPECT_EQ(EstimateRemainingMs(5000, 0), std::nullopt);
    // Worked through: 10000 ms for 25% leaves 75%, that is 10000 × 75 / 25 = 30000. At 0% there is
    // nothing to scale from, so there is no estimate.
    EXPECT_EQ(EstimateRemainingMs(10000, 25), 30000U);
    EXPECT_EQ(EstimateRemainingMs(96000, 100), 0U);
    // A long run does not overflow.
    EXPECT_EQ(EstimateRemainingMs(UINT32_MAX, 1), UINT32_MAX);
}

TEST(ProgressText, PlainLineHasCaptionPercentAndTimes)
{
    // At 0% the estimate is empty, so the time-left part is left out.
    EXPECT_EQ(ProgressPlainLine(At(0, 400)), "Upgrade 0% (0:00 elapsed)");
    EXPECT_EQ(ProgressPlainLine(At(25, 10000)), "Upgrade 25% (0:10 elapsed, 0:30 left)");
    // The time left counts down to 0:00 only at the end.
    EXPECT_EQ(ProgressPlainLine(At(99, 99000)), "Upgrade 99% (1:39 elapsed, 0:01 left)");
}

TEST(ProgressText, BarLineFillsTheWidthInProportion)
{
    const std::string line = ProgressBarLine(At(50, 48000), 60);
    EXPECT_EQ(line.size(), 60U);
    EXPECT_EQ(line.rfind("Upgrade [", 0), 0U);
    const auto open = line.find('[');
    const auto close = line.find(']');
    const std::string bar = line.substr(open + 1, close - open - 1);
    // At 50%, half of the bar's characters are '#'.
    EXPECT_EQ(std::count(bar.begin(), bar.end(), '#'), static_cast<long>(bar.size() / 2));
    // 48000 ms for 50% leaves an estimate of 48000 × 50 / 50 = 48000 ms.
    EXPECT_NE(line.find(" 50%  0:48 elapsed  0:48 left"), std::string::npos) << line;
}

TEST(ProgressText, NarrowTerminalsLoseTheBarFirstAndNeverGetMoreThanTheirWidth)
{
    // At width 45 the bar is dropped and the caption and times are left. At width 12 even those
    // are cut, so the line is exactly 12 characters.
    const std::string narrow = ProgressBarLine(At(50, 48000), 45);
    EXPECT_EQ(narrow.find('['), std::string::npos) << narrow;
    EXPECT_EQ(narrow, "Upgrade  50%  0:48 elapsed  0:48 left");
    EXPECT_EQ(ProgressBarLine(At(50, 48000), 12).size(), 12U);
}

}  // namespace
}  // namespace korvel::cli
