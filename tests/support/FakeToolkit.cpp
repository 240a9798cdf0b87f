/*
 * Fakes the UI toolkit for tests: window and control calls only record into public fields, and
 * message boxes are recorded and confirmed at once. Progress windows write into shared states that
 * the toolkit keeps after each window is destroyed. When a test sets eventLoopClock,
 * WaitForMessages moves that clock toward the next periodic event and dispatches it through
 * PumpMessages, which also runs the test's onPump hook. Posted messages wait in a queue until
 * DeliverPosted hands them to the window that RunMainWindow is running.
 */
#include "FakeToolkit.h"

#include "ui/ControlIds.h"

#include <algorithm>
#include <utility>

namespace korvel::testing {
namespace {

// Writes go into a state that the toolkit's progressWindows also holds, and the open count is held
// by reference. The destructor therefore marks that state destroyed and lowers the toolkit's own
// count.
class FakeProgressWindow final : public ProgressWindowView {
public:
    FakeProgressWindow(std::shared_ptr<FakeProgressState> state, int& openCount)
        : state_(std::move(state)), openCount_(openCount)
    {}
    ~FakeProgressWindow() override
    {
        state_->destroyed = true;
        --openCount_;
    }

    void SetCaption(const std::string& caption) override { state_->caption = caption; }
    void SetBarRange(int lower, int upper) override
    {
        state_->lower = lower;
        state_->upper = upper;
    }
    void SetBarStep(int step) override { state_->step = step; }
    int SetBarPos(int pos) override
    {
        ++state_->barUpdates;
        // Returns the previous position.
        return std::exchange(state_->pos, pos);
    }
    void SetControlText(int id, const std::string& text) override
    {
        state_->texts[id] = text;
        if (id == ctl::kProgressPercent) {
            state_->percentTexts.push_back(text);
        }
    }
    std::string ControlText(int id) const override
    {
        const auto found = state_->texts.find(id);
        return found == state_->texts.end() ? std::string{} : found->second;
    }

private:
    std::shared_ptr<FakeProgressState> state_;
    int& openCount_;
};

}  // namespace

// If OnInitDialog ends the modal run, the window is never shown and posted messages stay queued.
// Clearing events_ afterwards keeps DeliverPosted from reaching a window that is no longer run.
// The result stays -1 unless EndModal was called.
int FakeToolkit::RunMainWindow(MainWindowEvents& events)
{
    events_ = &events;
    events.OnInitDialog();
    if (!ended) {
        events.OnShowWindow();
        DeliverPosted();
    }
    events_ = nullptr;
    return endResult;
}

void FakeToolkit::EndModal(int result)
{
    ended = true;
    endResult = result;
}

void FakeToolkit::PressEscape()
{
    if (mainWindowEnabled) {
        EndModal(0);
    }
}

std::string FakeToolkit::ControlText(int id) const
{
    const auto found = controlTexts.find(id);
    return found == controlTexts.end() ? std::string{} : found->second;
}

bool FakeToolkit::IsControlEnabled(int id) const
{
    const auto found = disabledControls.find(id);
    return found == disabledControls.end() || !found->second;
}

std::unique_ptr<ProgressWindowView> FakeToolkit::CreateProgressWindow()
{
    if (failProgressWindows) {
        return nullptr;
    }
    auto state = std::make_shared<FakeProgressState>();
    // The template's initial percentage text.
    state->texts[ctl::kProgressPercent] = " 0 %";
    progressWindows.push_back(state);
    ++openProgressWindows;
    maxOpenProgressWindows = std::max(maxOpenProgressWindows, openProgressWindows);
    return std::make_unique<FakeProgressWindow>(state, openProgressWindows);
}

void FakeToolkit::PumpMessages()
{
    ++pumps;
    if (eventLoopClock != nullptr) {
        lastDispatchAt_ = eventLoopClock->Elapsed();
    }
    if (onPump) {
        onPump();
    }
}

bool FakeToolkit::WaitForMessages(std::uint32_t maxMs)
{
    // Without an event loop clock no time passes here and false is returned at once.
    if (eventLoopClock == nullptr) {
        return false;
    }
    idles.push_back(maxMs);
    const std::uint64_t now = eventLoopClock->Elapsed();
    // An event that came while nothing was dispatching is dispatched at once.
    if (eventEveryMs != 0 && now / eventEveryMs > lastDispatchAt_ / eventEveryMs) {
        PumpMessages();
        return true;
    }
    const std::uint64_t nextEvent = eventEveryMs == 0 ? UINT64_MAX : (now / eventEveryMs + 1) * eventEveryMs;
    if (nextEvent - now > maxMs) {
        eventLoopClock->Advance(maxMs);
        return true;
    }
    eventLoopClock->Advance(static_cast<std::uint32_t>(nextEvent - now));
    PumpMessages();  // what arrived is dispatched
    return true;
}

void FakeToolkit::DeliverPosted()
{
    // A message posted while another is being handled joins the queue and is delivered in this
    // same loop, unless the run has ended.
    while (!posted.empty() && events_ != nullptr && !ended) {
        const int message = posted.front();
        posted.pop_front();
        events_->OnPostedMessage(message);
    }
}

void FakeToolkit::ShowMessageBox(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                                 MessageIcon icon)
{
    ShownMessage shown{messageId, owner, caption, text, icon};
    // The hook sees the box before it is recorded, so a test can act while the box is open.
    if (onMessage) {
        onMessage(shown);
    }
    messages.push_back(std::move(shown));
    // A message box is modal: the windows are served until OK is pressed.
    if (eventLoopClock != nullptr) {
        PumpMessages();
    }
}

}  // namespace korvel::testing
