/*
 * Runs the main window without a screen. RunMainWindow replays the window's events in order and
 * delivers posted messages from a queue. Message boxes, the about text and progress windows all go
 * to the ConsoleView.
 */
#include "cli/console/ConsoleToolkit.h"

#include "cli/console/ConsoleProgressWindow.h"
#include "cli/views/ConsoleView.h"
#include "cli/views/SafeText.h"

namespace korvel::cli {

int ConsoleToolkit::RunMainWindow(MainWindowEvents& events)
{
    // Reset on each run so an earlier EndModal does not end this one; the result stays 0 unless
    // EndModal sets it.
    ended_ = false;
    endResult_ = 0;
    events.OnInitDialog();
    // cppcheck-suppress knownConditionTrueFalse ; OnInitDialog may end the run through EndModal
    if (ended_) {
        return endResult_;
    }
    events.OnShowWindow();
    // First in, first out; a handler may post more messages, which this same loop delivers, and
    // EndModal stops delivery at once.
    while (!posted_.empty() && !ended_) {
        const int message = posted_.front();
        posted_.pop_front();
        events.OnPostedMessage(message);
    }
    if (!ended_ && afterCheck) {
        afterCheck(events);
    }
    return endResult_;
}

void ConsoleToolkit::EndModal(int result)
{
    ended_ = true;
    endResult_ = result;
}

bool ConsoleToolkit::IsControlEnabled(int id) const
{
    const auto found = disabled_.find(id);
    // A control never passed to EnableControl counts as enabled.
    return found == disabled_.end() || !found->second;
}

std::unique_ptr<ProgressWindowView> ConsoleToolkit::CreateProgressWindow()
{
    return std::make_unique<ConsoleProgressWindow>(view_, clock_);
}

void ConsoleToolkit::RunAboutBox(const std::string& detail)
{
    view_.Notice(TerminalSafe(detail));
}

void ConsoleToolkit::PumpMessages()
{
    if (onPump) {
        onPump();
    }
}

void ConsoleToolkit::ShowMessageBox(int messageId, MessageOwner /*owner*/, const std::string& caption,
                                    const std::string& text, MessageIcon /*icon*/)
{
    view_.Message(messageId, caption, text);
}

}  // namespace korvel::cli
