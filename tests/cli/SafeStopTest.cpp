/*
 * Drives SafeStop with fake signals and a virtual clock, and reads its reactions from a
 * RecordingView. Before Arm a signal is not caught and would end the program. After Arm, a first
 * Ctrl-C only warns. A second one within kSecondPressMs makes TakeStop true exactly once, and a
 * later one warns again. SIGTERM and SIGHUP stop at once.
 */
#include "FakeStopSignals.h"
#include "RecordingView.h"
#include "cli/stopping/SafeStop.h"
#include "platform/LogOutput.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <csignal>

namespace korvel::cli {
namespace {

class SafeStopTest : public ::testing::Test {
public:
    std::vector<std::string> Interrupts() const { return view.Lines("interrupt"); }

    VirtualClock clock{0xFFFFFFFFU - 2000U};  // the second press spans a wrap
    testing::FakeStopSignals signals;
    testing::RecordingView view;
    SafeStop guard{signals, clock, view};
    ScopedLogSink quiet{[](const std::string&) {}};
};

TEST_F(SafeStopTest, BeforeDownloadModeASignalIsNotCaughtAndEndsTheProgram)
{
    signals.Raise(SIGINT);
    guard.Poll();
    // Without Arm the signal keeps its default handling, which FakeStopSignals counts in
    // wouldHaveEnded instead of ending the process.
    EXPECT_FALSE(guard.TakeStop());
    EXPECT_EQ(signals.wouldHaveEnded, 1);
    EXPECT_TRUE(Interrupts().empty());
}

TEST_F(SafeStopTest, FirstCtrlCWarnsAndTheUpdateGoesOn)
{
    guard.Arm();
    EXPECT_TRUE(signals.caught);
    signals.Raise(SIGINT);
    EXPECT_FALSE(guard.TakeStop());
    EXPECT_EQ(Interrupts(), std::vector<std::string>{"interrupt warned"});
    EXPECT_FALSE(guard.stopDelivered());
}

TEST_F(SafeStopTest, SecondCtrlCWithinTheWindowFailsExactlyOneTransfer)
{
    guard.Arm();
    signals.Raise(SIGINT);
    guard.Poll();
    // Waiting exactly kSecondPressMs still counts as within the window; the next test shows that
    // one millisecond more does not.
    clock.Advance(SafeStop::kSecondPressMs);
    signals.Raise(SIGINT);
    EXPECT_TRUE(guard.TakeStop());
    // The transfers that switch the printer back must go through.
    EXPECT_FALSE(guard.TakeStop());
    EXPECT_TRUE(guard.stopDelivered());
    // Once the stop has been delivered, a further press is only reported as "already stopping" and
    // gives no second stop.
    signals.Raise(SIGINT);
    guard.Poll();
    EXPECT_FALSE(guard.TakeStop());
    EXPECT_EQ(Interrupts(),
              (std::vector<std::string>{"interrupt warned", "interrupt stopping", "interrupt already stopping"}));
}

TEST_F(SafeStopTest, ASecondCtrlCTooLateWarnsAgain)
{
    guard.Arm();
    signals.Raise(SIGINT);
    guard.Poll();
    clock.Advance(SafeStop::kSecondPressMs + 1);
    signals.Raise(SIGINT);
    EXPECT_FALSE(guard.TakeStop());
    // The late press started a new window, so the press right after it counts as the second one
    // and stops.
    signals.Raise(SIGINT);
    EXPECT_TRUE(guard.TakeStop());
    EXPECT_EQ(Interrupts(), (std::vector<std::string>{"interrupt warned", "interrupt warned", "interrupt stopping"}));
}

TEST_F(SafeStopTest, TerminationAndHangUpStopTheSafeWayAtOnce)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        testing::FakeStopSignals source;
        testing::RecordingView events;
        SafeStop caseGuard(source, clock, events);
        caseGuard.Arm();
        source.Raise(signal);
        EXPECT_TRUE(caseGuard.TakeStop()) << signal;
        EXPECT_EQ(events.Lines("interrupt"), std::vector<std::string>{"interrupt stopping"});
    }
}

TEST_F(SafeStopTest, TwoCtrlCsThatArriveTogetherStop)
{
    guard.Arm();
    signals.Raise(SIGINT);
    // Both presses are pending, with no time between them, before TakeStop runs, and they are
    // still taken as a pair.
    signals.Raise(SIGINT);
    EXPECT_TRUE(guard.TakeStop());
}

}  // namespace
}  // namespace korvel::cli
