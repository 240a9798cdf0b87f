// The progress window's logic against the recording toolkit, on virtual time.
#include "ui/ProgressDialog.h"

#include "FakeToolkit.h"
#include "platform/VirtualClock.h"
#include "ui/ControlIds.h"
#include "ui/StringTable.h"
#include "ui/TimedWaits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvel {
namespace {

using testing::FakeProgressState;
using testing::FakeToolkit;

// The fixture shares one recording toolkit and a virtual clock starting at tick 5000. Each test
// reads the newest progress window that the toolkit recorded.
class ProgressDialogTest : public ::testing::Test {
protected:
    // A created window on a 0..100 range, as every caller sets it up.
    std::unique_ptr<ProgressDialog> MakeWindow(int captionId = str::kUpgrade)
    {
        auto progress = std::make_unique<ProgressDialog>(toolkit, clock, captionId);
        // EXPECT is used rather than ASSERT, because gtest's ASSERT macros need a function
        // returning void.
        EXPECT_TRUE(progress->Create());
        progress->SetRange(0, 100);
        return progress;
    }
    // This is always the last window created, so tests that build several dialogs in a loop check
    // the one just made.
    FakeProgressState& Window() { return *toolkit.progressWindows.back(); }
    std::string PercentText() { return Window().texts[ctl::kProgressPercent]; }

    FakeToolkit toolkit;
    VirtualClock clock{5000};
};

// ---- Owner window -------------------------------------------------------------

TEST_F(ProgressDialogTest, DisablesAnEnabledOwnerForItsLifeAndEnablesItAgain)
{
    {
        // The inner scope ends the dialog's life, so the checks after it see what the destructor
        // did.
        ProgressDialog progress(toolkit, clock, str::kUpgrade);
        EXPECT_TRUE(toolkit.mainWindowEnabled) << "nothing happens before Create";
        ASSERT_TRUE(progress.Create());
        EXPECT_FALSE(toolkit.mainWindowEnabled);
        EXPECT_EQ(toolkit.openProgressWindows, 1);
    }
    EXPECT_TRUE(toolkit.mainWindowEnabled);
    EXPECT_EQ(toolkit.openProgressWindows, 0);
}

TEST_F(ProgressDialogTest, LeavesAnOwnerThatWasAlreadyDisabledDisabled)
{
    toolkit.mainWindowEnabled = false;
    {
        ProgressDialog progress(toolkit, clock, str::kUpgrade);
        ASSERT_TRUE(progress.Create());
    }
    EXPECT_FALSE(toolkit.mainWindowEnabled);
    // The window is still destroyed even though the owner is left disabled.
    EXPECT_TRUE(toolkit.progressWindows.back()->destroyed);
}

TEST_F(ProgressDialogTest, FailedCreationRestoresTheOwnersState)
{
    toolkit.failProgressWindows = true;
    // Both owner states are tried, so restoring means putting back the earlier value, not just
    // enabling.
    for (const bool enabledBefore : {true, false}) {
        toolkit.mainWindowEnabled = enabledBefore;
        ProgressDialog progress(toolkit, clock, str::kUpgrade);
        EXPECT_FALSE(progress.Create());
        EXPECT_EQ(toolkit.mainWindowEnabled, enabledBefore);
        // Without a window the calls still run and change nothing on screen.
        progress.SetMessageById(str::kPleaseWait);
        // SetPos still returns a previous position, 0 here, while no window exists.
        EXPECT_EQ(progress.SetPos(50), 0);
    }
    // A failed creation records no window at all.
    EXPECT_TRUE(toolkit.progressWindows.empty());
}

TEST_F(ProgressDialogTest, DestroyingANeverCreatedDialogLeavesTheOwnerAlone)
{
    toolkit.mainWindowEnabled = false;
    {
        // Destroying the dialog without calling Create must leave the owner untouched, so it stays
        // disabled.
        ProgressDialog progress(toolkit, clock);
    }
    EXPECT_FALSE(toolkit.mainWindowEnabled);
}

// Records the order of owner enabling and window destruction, which the
// recording fake cannot tell apart.
class OrderToolkit final : public Toolkit {
public:
    // A minimal window whose only effect is to log its own destruction into the toolkit's log.
    class Window final : public ProgressWindowView {
    public:
        explicit Window(std::vector<std::string>& log) : log_(log) {}
        ~Window() override { log_.push_back("window destroyed"); }
        void SetCaption(const std::string&) override {}
        void SetBarRange(int, int) override {}
        void SetBarStep(int) override {}
        int SetBarPos(int) override { return 0; }
        void SetControlText(int, const std::string&) override {}
        std::string ControlText(int) const override { return {}; }

    private:
        // The window refers to the toolkit's log, so the toolkit must outlive every window it
        // creates.
        std::vector<std::string>& log_;
    };

    int RunMainWindow(MainWindowEvents&) override { return 0; }
    void EndModal(int) override {}
    void PostMessage(int) override {}
    void SetControlText(int, const std::string&) override {}
    std::string ControlText(int) const override { return {}; }
    void EnableControl(int, bool) override {}
    bool IsControlEnabled(int) const override { return true; }
    void FocusControl(int) override {}
    bool IsMainWindowEnabled() const override { return enabled; }
    // Each enable or disable goes into the same log as window creation and destruction, so their
    // relative order is kept.
    void EnableMainWindow(bool on) override
    {
        enabled = on;
        log.push_back(on ? "owner enabled" : "owner disabled");
    }
    std::unique_ptr<ProgressWindowView> CreateProgressWindow() override
    {
        log.push_back("window created");
        return std::make_unique<Window>(log);
    }
    void RunAboutBox(const std::string&) override {}
    void PumpMessages() override {}

    bool enabled = true;
    std::vector<std::string> log;

protected:
    void ShowMessageBox(int, MessageOwner, const std::string&, const std::string&, MessageIcon) override {}
};

// The log pins the order: the owner is disabled, then the window is created; on destruction the
// owner is enabled again before the window is destroyed.
TEST(ProgressDialogOrder, OwnerIsDisabledBeforeTheWindowAppearsAndEnabledBeforeItGoes)
{
    OrderToolkit toolkit;
    VirtualClock clock;
    {
        ProgressDialog progress(toolkit, clock, str::kUpgrade);
        ASSERT_TRUE(progress.Create());
    }
    EXPECT_EQ(toolkit.log,
              (std::vector<std::string>{"owner disabled", "window created", "owner enabled", "window destroyed"}));
}

// ---- Window initialisation ----------------------------------------------------

TEST_F(ProgressDialogTest, CaptionComesFromTheStringTable)
{
    struct Case {
        int captionId;
        std::string caption;
    };
    // Id 0 gives no caption and is reported back as kNoCaption, as the second check expects.
    for (const Case& c : {Case{str::kInitializing, "Initializing..."}, Case{str::kVersionCheck, "Version Check..."},
                          Case{str::kUpgrade, "Upgrade"}, Case{0, ""}, Case{str::kNoCaption, ""}}) {
        ProgressDialog progress(toolkit, clock, c.captionId);
        ASSERT_TRUE(progress.Create());
        EXPECT_EQ(Window().caption, c.caption) << "caption id " << c.captionId;
        EXPECT_EQ(progress.captionId(), c.captionId == 0 ? str::kNoCaption : c.captionId);
    }
}

TEST_F(ProgressDialogTest, InitialisesTheBarFromItsFields)
{
    ProgressDialog progress(toolkit, clock, str::kUpgrade);
    ASSERT_TRUE(progress.Create());
    EXPECT_EQ(Window().lower, 0);
    EXPECT_EQ(Window().upper, 100);
    // Step 10 and position 0 come from the dialog before any setter runs; barUpdates of 1 counts
    // the position set at creation.
    EXPECT_EQ(Window().step, 10);
    EXPECT_EQ(Window().pos, 0);
    EXPECT_EQ(Window().barUpdates, 1);
    EXPECT_EQ(PercentText(), " 0 %") << "the template's text stays until the first SetPos";
}

TEST_F(ProgressDialogTest, RangeSetBeforeCreationIsUsedForTheBar)
{
    ProgressDialog progress(toolkit, clock, str::kUpgrade);
    progress.SetRange(20, 60);
    ASSERT_TRUE(progress.Create());
    EXPECT_EQ(Window().lower, 20);
    EXPECT_EQ(Window().upper, 60);
    // The bar starts at the range's lower end, 20, not at 0.
    EXPECT_EQ(Window().pos, 20);
}

TEST_F(ProgressDialogTest, BarRangeIsPassedAsSixteenBitValues)
{
    auto progress = MakeWindow();
    progress->SetRange(-5, 70000);
    EXPECT_EQ(Window().lower, -5);
    // The range passes through as 16-bit values: 70000 wraps to 70000 - 65536 = 4464, while -5
    // fits and survives.
    EXPECT_EQ(Window().upper, 70000 - 65536);
}

// ---- Position and percentage ----------------------------------------------------

TEST_F(ProgressDialogTest, SetPosPumpsBeforeItMovesTheBar)
{
    auto progress = MakeWindow();
    progress->SetPos(30);
    std::vector<int> posAtPump;
    // onPump records where the bar stands at each pump, which shows that the pump comes before the
    // move.
    toolkit.onPump = [&] { posAtPump.push_back(Window().pos); };
    EXPECT_EQ(progress->SetPos(40), 30) << "the previous position";
    EXPECT_EQ(posAtPump, std::vector<int>{30});
    EXPECT_EQ(Window().pos, 40);
}

TEST_F(ProgressDialogTest, PercentageText)
{
    struct Case {
        int lower;
        int upper;
        int pos;
        std::string text;
    };
    // The cases show truncating division of (pos - lower) * 100 by (upper - lower), with results
    // above 100 reduced by whole hundreds. For example, 150 on 0..100 gives 150, shown as 50%, and
    // 2 on 0..3 gives 66.
    const Case cases[] = {
        {0, 100, 0, "0%"},           {0, 100, 42, "42%"}, {0, 100, 99, "99%"}, {0, 100, 100, "100%"},
        {0, 100, 150, "50%"},        {0, 100, 200, "0%"}, {0, 100, -5, "-5%"}, {0, 200, 100, "50%"},
        {10, 110, 60, "50%"},        {0, 3, 1, "33%"},    {0, 3, 2, "66%"},    {-100, 100, 0, "50%"},
        {0, 100, 2147483647, "47%"},  // far outside the range, and no overflow
    };
    // A fresh dialog is used per case, so the rule that rewrites the text only on change cannot
    // hide a repeated text.
    for (const Case& c : cases) {
        ProgressDialog progress(toolkit, clock, str::kUpgrade);
        ASSERT_TRUE(progress.Create());
        progress.SetRange(c.lower, c.upper);
        progress.SetPos(c.pos);
        EXPECT_EQ(PercentText(), c.text) << c.lower << ".." << c.upper << " at " << c.pos;
    }
}

TEST_F(ProgressDialogTest, PercentageIsRewrittenOnlyWhenItChanges)
{
    auto progress = MakeWindow();
    // Repeated positions 0, 5 and 100 each write their text once, giving four writes for eight
    // calls.
    for (const int pos : {0, 0, 5, 5, 5, 6, 100, 100}) {
        progress->SetPos(pos);
    }
    EXPECT_EQ(Window().percentTexts, (std::vector<std::string>{"0%", "5%", "6%", "100%"}));
}

TEST_F(ProgressDialogTest, EmptyRangeKeepsThePercentageText)
{
    auto progress = MakeWindow();
    // With upper equal to lower there is no span to divide by, and the template's " 0 %" is left
    // in place.
    progress->SetRange(50, 50);
    progress->SetPos(50);
    EXPECT_EQ(PercentText(), " 0 %");
}

TEST_F(ProgressDialogTest, MessageTextGoesToItsControl)
{
    auto progress = MakeWindow();
    progress->SetMessageById(str::kLoadingData2);
    // kLoadingData2 resolves through the string table to this two-line text.
    EXPECT_EQ(Window().texts[ctl::kProgressMessage], "Loading DATA2(T)...\nDo not power off the printer.");
    progress->SetMessage("Please wait.");
    EXPECT_EQ(Window().texts[ctl::kProgressMessage], "Please wait.");
}

// ---- Time-driven advance ------------------------------------------------------

TEST_F(ProgressDialogTest, BudgetZeroLeavesTheBarAndDispatchesNothing)
{
    auto progress = MakeWindow();
    progress->SetPos(17);
    // A budget of 0 turns time-driven advance off: there is no bar update and no pump, even after
    // 10 s.
    progress->SetTimeBase(clock.TickCount(), 0);
    const int updates = Window().barUpdates;
    const long pumps = toolkit.pumps;
    clock.Advance(10000);
    progress->AdvanceByTime();
    EXPECT_EQ(Window().barUpdates, updates);
    EXPECT_EQ(Window().pos, 17);
    EXPECT_EQ(toolkit.pumps, pumps);
}

TEST_F(ProgressDialogTest, PositionIsElapsedTimeOverBudget)
{
    struct Case {
        std::uint32_t startTick;
        std::uint32_t budget;
        std::uint32_t elapsed;
        int pos;
    };
    // The cases show pos = elapsed * 100 / budget, truncated: 9 of 1000 ms gives 0, 10 gives 1,
    // and 3 of 7 gives 42. The last case needs arithmetic wider than 32 bits, since 1000000000 *
    // 100 does not fit.
    const Case cases[] = {
        {1000, 1000, 0, 0},           {1000, 1000, 9, 0},
        {1000, 1000, 10, 1},          {1000, 1000, 999, 99},
        {1000, 96000, 48000, 50},     {1000, 7, 3, 42},  // a budget below 100 ms
        {0xFFFFFF00U, 1000, 500, 50},                    // the tick counter wraps between start and now
        {0xFFFFFFFFU, 200, 1, 0},     {1000, 2000000000U, 1000000000U, 50},  // the longest budget the settings allow
    };
    for (const Case& c : cases) {
        // Each case gets its own clock starting at its own tick, so the wrap cases really cross
        // zero; unsigned subtraction still yields 500 and 1.
        VirtualClock caseClock(c.startTick);
        ProgressDialog progress(toolkit, caseClock, str::kUpgrade);
        ASSERT_TRUE(progress.Create());
        progress.SetTimeBase(c.startTick, c.budget);
        caseClock.Advance(c.elapsed);
        progress.AdvanceByTime();
        EXPECT_EQ(Window().pos, c.pos) << c.elapsed << " of " << c.budget << " ms from " << c.startTick;
        EXPECT_EQ(Window().barUpdates, 2) << "initial position and one advance";
    }
}

TEST_F(ProgressDialogTest, BarStopsShortOfTheEndButWindowsStayResponsive)
{
    auto progress = MakeWindow();
    progress->SetPos(99);
    // Reaching or passing the budget still holds the bar at 99, so only an explicit SetPos shows
    // the end.
    progress->SetTimeBase(clock.TickCount(), 1000);
    for (const std::uint32_t elapsed : {1000U, 5000U}) {
        const int updates = Window().barUpdates;
        const long pumps = toolkit.pumps;
        clock.Advance(elapsed);
        progress->AdvanceByTime();
        EXPECT_EQ(Window().barUpdates, updates);
        EXPECT_EQ(Window().pos, 99);
        EXPECT_EQ(toolkit.pumps, pumps + 1) << "pending events are still dispatched";
    }
}

TEST_F(ProgressDialogTest, FifteenSecondsInFiftyMillisecondStepsNeverShowsTheEnd)
{
    auto progress = MakeWindow(str::kInitializing);
    progress->SetPos(0);
    progress->SetTimeBase(clock.TickCount(), 15000);
    int maxPos = 0;
    // This tracks the highest position seen at any pump, so a momentary 100 would be caught even
    // if it were later overwritten.
    toolkit.onPump = [&] { maxPos = std::max(maxPos, Window().pos); };

    TimedWaits(toolkit, clock).WaitWithProgress(15000, progress.get(), 50);

    EXPECT_EQ(clock.Elapsed(), 15000U);
    EXPECT_EQ(Window().barUpdates, 1 + 1 + 299) << "create, SetPos(0), and a step for every pos below 100";
    EXPECT_EQ(maxPos, 99);
    EXPECT_EQ(Window().pos, 99);
    EXPECT_EQ(PercentText(), "99%");
    for (const std::string& text : Window().percentTexts) {
        EXPECT_NE(text, "100%");
    }

    // Only an explicit SetPos reaches 100%.
    progress->SetPos(100);
    EXPECT_EQ(PercentText(), "100%");
}

}  // namespace
}  // namespace korvel
