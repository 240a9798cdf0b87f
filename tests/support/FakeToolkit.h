// A toolkit that records what would be on screen and answers every message box
// at once, so that the workflow runs in tests without Qt.
#pragma once

#include "platform/VirtualClock.h"
#include "ui/Toolkit.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korvel::testing {

struct ShownMessage {
    int id;
    MessageOwner owner;
    std::string caption;
    std::string text;
    MessageIcon icon;
};

struct FakeProgressState {
    std::string caption;
    int lower = 0;
    int upper = 100;
    int step = 0;
    int pos = 0;
    int barUpdates = 0;
    std::map<int, std::string> texts;
    std::vector<std::string> percentTexts;  // every value written to the percentage control
    bool destroyed = false;
};

class FakeToolkit final : public Toolkit {
public:
    int RunMainWindow(MainWindowEvents& events) override;
    void EndModal(int result) override;
    bool ModalRunEnded() const override { return ended; }
    void PostMessage(int message) override { posted.push_back(message); }

    void SetControlText(int id, const std::string& text) override { controlTexts[id] = text; }
    std::string ControlText(int id) const override;
    void EnableControl(int id, bool enabled) override { disabledControls[id] = !enabled; }
    bool IsControlEnabled(int id) const override;
    void FocusControl(int id) override { focusedControl = id; }

    bool IsMainWindowEnabled() const override { return mainWindowEnabled; }
    void EnableMainWindow(bool enabled) override { mainWindowEnabled = enabled; }

    std::unique_ptr<ProgressWindowView> CreateProgressWindow() override;
    void RunAboutBox(const std::string& detail) override
    {
        ++aboutBoxes;
        aboutDetail = detail;
    }
    void PumpMessages() override;
    bool WaitForMessages(std::uint32_t maxMs) override;

    // Delivers the posted messages to the window the toolkit runs.
    void DeliverPosted();
    // The user presses Escape in the main window: the modal run ends, unless a
    // progress window has the main window disabled.
    void PressEscape();

    // An event loop to sleep in, on this clock; without one, waits sleep on
    // their own clock. An event comes every eventEveryMs of the clock's time (0:
    // none comes); a sleep dispatches one that is waiting at once, and one that
    // comes meanwhile ends it and is dispatched, as a pump.
    VirtualClock* eventLoopClock = nullptr;
    std::uint32_t eventEveryMs = 0;
    std::vector<std::uint32_t> idles;  // maxMs of every sleep in the event loop

    // Called on every pump: lets a test act while the workflow waits.
    std::function<void()> onPump;
    // Called when a message box is shown, before it is recorded as confirmed.
    std::function<void(const ShownMessage&)> onMessage;

    std::vector<ShownMessage> messages;
    std::map<int, std::string> controlTexts;
    std::map<int, bool> disabledControls;
    int focusedControl = 0;
    bool mainWindowEnabled = true;
    bool ended = false;
    int endResult = -1;
    int aboutBoxes = 0;
    std::string aboutDetail;
    long pumps = 0;
    bool failProgressWindows = false;
    std::deque<int> posted;
    // Every progress window made, in order; states outlive their windows.
    std::vector<std::shared_ptr<FakeProgressState>> progressWindows;
    int openProgressWindows = 0;
    int maxOpenProgressWindows = 0;

protected:
    void ShowMessageBox(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                        MessageIcon icon) override;

private:
    MainWindowEvents* events_ = nullptr;
    std::uint64_t lastDispatchAt_ = 0;
};

}  // namespace korvel::testing
