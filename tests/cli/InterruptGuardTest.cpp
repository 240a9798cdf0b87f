/*
 * Checks InterruptGuard, which turns signals from a fake source into stop requests during an
 * update. Until Arm is called, nothing is caught, so a raised signal is counted as having ended
 * the program. Once armed, a first SIGINT only warns, a second SIGINT within kSecondPressMs asks
 * for one stop, and SIGTERM or SIGHUP stop at once. TakeStop reads pending signals itself and
 * returns true for one call per stop. The view records each decision as an "interrupt" line.
 */
#include "FakeInterrupts.h"
#include "RecordingView.h"
#include "cli/InterruptGuard.h"
#include "platform/LogOutput.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <csignal>

namespace korvel::cli {
namespace {

class InterruptGuardTest : public ::testing::Test {
public:
    std::vector<std::string> Interrupts() const { return view.Lines("interrupt"); }

    VirtualClock clock{0xFFFFFFFFU - 2000U};  // the second press spans a wrap
    testing::FakeInterrupts signals;
    testing::RecordingView view;
    InterruptGuard guard{signals, clock, view};
    // Log output written during each test goes to a sink that discards it.
    ScopedLogSink quiet{[](const std::string&) {}};
};

TEST_F(InterruptGuardTest, BeforeDownloadModeASignalIsNotCaughtAndEndsTheProgram)
{
    // Without Arm, the fake counts the signal as having ended the program and queues nothing, so
    // neither Poll nor TakeStop sees it.
    signals.Raise(SIGINT);
    guard.Poll();
    EXPECT_FALSE(guard.TakeStop());
    EXPECT_EQ(signals.wouldHaveEnded, 1);
    EXPECT_TRUE(Interrupts().empty());
}

TEST_F(InterruptGuardTest, FirstCtrlCWarnsAndTheUpdateGoesOn)
{
    guard.Arm();
    EXPECT_TRUE(signals.caught);
    signals.Raise(SIGINT);
    // TakeStop reads the queued signal without a Poll first. A first SIGINT is only recorded as a
    // warning, so it returns false.
    EXPECT_FALSE(guard.TakeStop());
    EXPECT_EQ(Interrupts(), std::vector<std::string>{"interrupt warned"});
    EXPECT_FALSE(guard.stopDelivered());
}

TEST_F(InterruptGuardTest, SecondCtrlCWithinTheWindowFailsExactlyOneTransfer)
{
    guard.Arm();
    signals.Raise(SIGINT);
    guard.Poll();
    // A second press exactly kSecondPressMs after the first still falls inside the window. The
    // next test shows that one millisecond more does not.
    clock.Advance(InterruptGuard::kSecondPressMs);
    signals.Raise(SIGINT);
    EXPECT_TRUE(guard.TakeStop());
    // The transfers that switch the printer back must go through.
    EXPECT_FALSE(guard.TakeStop());
    EXPECT_TRUE(guard.stopDelivered());
    // A third SIGINT after the stop has been handed out only logs "already stopping" and asks for
    // no second stop.
    signals.Raise(SIGINT);
    guard.Poll();
    EXPECT_FALSE(guard.TakeStop());
    EXPECT_EQ(Interrupts(),
              (std::vector<std::string>{"interrupt warned", "interrupt stopping", "interrupt already stopping"}));
}

TEST_F(InterruptGuardTest, ASecondCtrlCTooLateWarnsAgain)
{
    guard.Arm();
    signals.Raise(SIGINT);
    guard.Poll();
    // One millisecond too late, the second press opens a new window with its own warning, and a
    // third press right after it then stops.
    clock.Advance(InterruptGuard::kSecondPressMs + 1);
    signals.Raise(SIGINT);
    EXPECT_FALSE(guard.TakeStop());
    signals.Raise(SIGINT);
    EXPECT_TRUE(guard.TakeStop());
    EXPECT_EQ(Interrupts(), (std::vector<std::string>{"interrupt warned", "interrupt warned", "interrupt stopping"}));
}

TEST_F(InterruptGuardTest, TerminationAndHangUpStopTheSafeWayAtOnce)
{
    // Each signal gets a fresh source, view and guard, so nothing left over from the first signal
    // can affect the second.
    for (const int signal : {SIGTERM, SIGHUP}) {
        testing::FakeInterrupts source;
        testing::RecordingView events;
        InterruptGuard caseGuard(source, clock, events);
        caseGuard.Arm();
        source.Raise(signal);
        EXPECT_TRUE(caseGuard.TakeStop()) << signal;
        EXPECT_EQ(events.Lines("interrupt"), std::vector<std::string>{"interrupt stopping"});
    }
}

TEST_F(InterruptGuardTest, TwoCtrlCsThatArriveTogetherStop)
{
    guard.Arm();
    // Both SIGINTs are queued with no clock advance between them, so the second falls inside the
    // first one's window.
    signals.Raise(SIGINT);
    signals.Raise(SIGINT);
    EXPECT_TRUE(guard.TakeStop());
}

}  // namespace
}  // namespace korvel::cli
