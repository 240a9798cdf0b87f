// The timed waits on virtual time: how long they wait, how often they dispatch
// events and how many steps they advance a progress window.
#include "ui/TimedWaits.h"

#include "FakeToolkit.h"
#include "platform/VirtualClock.h"
#include "tests/support/CaseName.h"
#include "ui/ProgressDialog.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;
using testing::FakeToolkit;

TEST(WaitPumping, WaitsAtLeastTheTimeAfterOneDispatch)
{
    struct Case {
        std::uint32_t ms;
        std::uint64_t elapsed;
    };
    // A 0 ms wait still takes 1 ms. Every wait dispatches once, not once per millisecond.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{100, 100}, Case{500, 500}}) {
        FakeToolkit toolkit;
        VirtualClock clock(123456);
        TimedWaits(toolkit, clock).WaitPumping(c.ms);
        EXPECT_EQ(clock.Elapsed(), c.elapsed) << c.ms << " ms";
        EXPECT_EQ(toolkit.pumps, 1) << c.ms << " ms: no waking every millisecond";
    }
}

TEST(WaitPumping, SleepsInTheEventLoopAndDispatchesAfterEachWake)
{
    struct Case {
        std::uint32_t ms;
        std::uint32_t eventEveryMs;  // 0: no event comes
        std::vector<std::uint32_t> idles;
    };
    const Case cases[] = {
        {100, 0, {100}},
        {100, 30, {100, 70, 40, 10}},
        {0, 0, {1}},  // even a wait of 0 ms sleeps 1 ms after its dispatch
        {5, 1, {5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        FakeToolkit toolkit;
        VirtualClock clock(5000);
        toolkit.eventLoopClock = &clock;
        toolkit.eventEveryMs = c.eventEveryMs;
        TimedWaits(toolkit, clock).WaitPumping(c.ms);
        EXPECT_EQ(toolkit.idles, c.idles) << c.ms << " ms, events every " << c.eventEveryMs;
        // Total time is the requested time, but never less than 1 ms.
        EXPECT_EQ(clock.Elapsed(), std::max<std::uint64_t>(c.ms, 1));
    }
}

TEST(WaitPumping, ZeroDispatchesThePendingEventsBeforeItSleeps)
{
    FakeToolkit toolkit;
    VirtualClock clock;
    // Starts at 99, so a pump that never ran could not pass for one that ran at time 0.
    std::uint64_t elapsedAtPump = 99;
    toolkit.onPump = [&] { elapsedAtPump = clock.Elapsed(); };
    TimedWaits(toolkit, clock).WaitPumping(0);
    EXPECT_EQ(toolkit.pumps, 1);
    // The dispatch happened at elapsed 0, that is, before any sleep.
    EXPECT_EQ(elapsedAtPump, 0U);
    EXPECT_EQ(clock.Elapsed(), 1U);
}

TEST(WaitPumping, WrapOfTheTickCounterRestartsTheMeasurement)
{
    struct Case {
        std::uint32_t startTick;
        std::uint32_t ms;
        std::uint64_t elapsed;
    };
    const Case cases[] = {
        {0xFFFFFFF6U, 100, 110},  // wraps after 10 ms, then 100 ms more
        {0xFFFFFFFFU, 50, 51},
        {0xFFFFFF00U, 100, 100},  // ends before the wrap
    };
    // The virtual clock keeps counting across the wrap, so a restarted measurement shows up as
    // extra elapsed time.
    for (const Case& c : cases) {
        FakeToolkit toolkit;
        VirtualClock clock(c.startTick);
        TimedWaits(toolkit, clock).WaitPumping(c.ms);
        EXPECT_EQ(clock.Elapsed(), c.elapsed) << "from " << c.startTick;
    }
}

// The two stepped waits: whole steps, the remainder not waited, one advance of
// the window per step.
struct StepCase {
    std::string name;
    bool inSteps;  // WaitInSteps, otherwise WaitWithProgress
    bool window;
    std::uint32_t totalMs;
    std::uint32_t stepMs;
    std::uint64_t elapsed;
    // The expected number of bar updates, one per whole step when a window is given.
    int advances;
};

class SteppedWaits : public ::testing::TestWithParam<StepCase> {};

TEST_P(SteppedWaits, WaitWholeStepsAndAdvanceAfterEach)
{
    const StepCase& c = GetParam();
    FakeToolkit toolkit;
    VirtualClock clock(1000);
    ProgressDialog progress(toolkit, clock, str::kUpgrade);
    ASSERT_TRUE(progress.Create());
    // A budget so long that every step moves the bar below its end.
    progress.SetTimeBase(clock.TickCount(), 100'000'000);
    // Counted from after Create, so updates made while creating the window are not included.
    const int updatesBefore = toolkit.progressWindows.back()->barUpdates;

    TimedWaits waits(toolkit, clock);
    // A null window is passed when the case has none.
    ProgressDialog* window = c.window ? &progress : nullptr;
    if (c.inSteps) {
        waits.WaitInSteps(c.totalMs, window, c.stepMs);
    } else {
        waits.WaitWithProgress(c.totalMs, window, c.stepMs);
    }

    EXPECT_EQ(clock.Elapsed(), c.elapsed);
    EXPECT_EQ(toolkit.progressWindows.back()->barUpdates - updatesBefore, c.advances);
}

TEST(SteppedWaits, KeepToTheirLengthThoughEachStepsWorkTakesTime)
{
    for (const bool eventLoop : {false, true}) {
        FakeToolkit toolkit;
        VirtualClock clock(0xFFFFFF00U);  // the counter wraps during the wait
        if (eventLoop) {
            toolkit.eventLoopClock = &clock;
        }
        ProgressDialog progress(toolkit, clock, str::kInitializing);
        ASSERT_TRUE(progress.Create());
        progress.SetTimeBase(clock.TickCount(), 1'000'000);
        // Every dispatch, such as a repaint after the bar moved, takes 3 ms.
        toolkit.onPump = [&] { clock.Advance(3); };
        const int updatesBefore = toolkit.progressWindows.back()->barUpdates;

        // 15000 / 50 gives 300 steps. Each dispatch costs 3 ms, yet the total must stay within
        // 15000 to 15006, so time spent in each step counts against the wait.
        TimedWaits(toolkit, clock).WaitWithProgress(15000, &progress, 50);

        EXPECT_EQ(toolkit.progressWindows.back()->barUpdates - updatesBefore, 300) << "every step advances";
        EXPECT_GE(clock.Elapsed(), 15000U);
        EXPECT_LE(clock.Elapsed(), 15000U + 6U) << "only the last step's own dispatches are added";
    }
}

// For example, InStepsNoWindowStepZeroMeansHundred: step 0 means 100 ms, so 250 ms makes two whole
// steps, 200 ms is waited and the 50 ms remainder is dropped.
// WithProgressShorterThanAStepWaitsNothing: 99 < 100 leaves no whole step, so nothing is waited.
INSTANTIATE_TEST_SUITE_P(
    TimedWaits, SteppedWaits,
    ::testing::Values(StepCase{"WithProgressNoWindowWaitsInOnePiece", false, false, 1000, 100, 1000, 0},
                      StepCase{"WithProgressNoWindowKeepsTheRemainder", false, false, 1050, 100, 1050, 0},
                      StepCase{"WithProgressWindowDropsTheRemainder", false, true, 1050, 100, 1000, 10},
                      StepCase{"WithProgressStepZeroMeansHundred", false, true, 1050, 0, 1000, 10},
                      StepCase{"WithProgressFifteenSecondsInFiftyMs", false, true, 15000, 50, 15000, 300},
                      StepCase{"WithProgressShorterThanAStepWaitsNothing", false, true, 99, 100, 0, 0},
                      StepCase{"InStepsNoWindowDropsTheRemainder", true, false, 1050, 100, 1000, 0},
                      StepCase{"InStepsNoWindowStepZeroMeansHundred", true, false, 250, 0, 200, 0},
                      StepCase{"InStepsWindowAdvancesEachStep", true, true, 1000, 250, 1000, 4},
                      StepCase{"InStepsStepZeroMeansHundred", true, true, 1000, 0, 1000, 10},
                      StepCase{"InStepsZeroTotalWaitsNothing", true, true, 0, 100, 0, 0}),
    CaseName());

}  // namespace
}  // namespace korvel
