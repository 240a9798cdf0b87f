// The toolkit on a console: message boxes and progress windows go to a
// ConsoleView, and nothing waits for a user, who answers every box with OK.
// The main window's texts are not shown: the scripted user prints the run's report.
#pragma once

#include "ui/Toolkit.h"

#include <deque>
#include <functional>
#include <map>

namespace korvel {
class Clock;
}

namespace korvel::cli {

class ConsoleView;

class ConsoleToolkit final : public Toolkit {
public:
    ConsoleToolkit(ConsoleView& view, Clock& clock) : view_(view), clock_(clock) {}

    // Initialises the window, shows it and delivers what it posted (the printer
    // check), then hands it to afterCheck: what the user does next.
    int RunMainWindow(MainWindowEvents& events) override;
    void EndModal(int result) override;
    void PostMessage(int message) override { posted_.push_back(message); }

    void SetControlText(int /*id*/, const std::string& /*text*/) override {}
    std::string ControlText(int /*id*/) const override { return {}; }
    void EnableControl(int id, bool enabled) override { disabled_[id] = !enabled; }
    bool IsControlEnabled(int id) const override;
    void FocusControl(int /*id*/) override {}

    bool IsMainWindowEnabled() const override { return mainWindowEnabled_; }
    void EnableMainWindow(bool enabled) override { mainWindowEnabled_ = enabled; }

    std::unique_ptr<ProgressWindowView> CreateProgressWindow() override;
    void RunAboutBox(const std::string& detail) override;
    void PumpMessages() override;

    // Runs once the check has ended without closing the window.
    std::function<void(MainWindowEvents&)> afterCheck;
    // Runs on every pump: the place to look for a Ctrl-C.
    std::function<void()> onPump;

    bool ended() const { return ended_; }

protected:
    void ShowMessageBox(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                        MessageIcon icon) override;

private:
    ConsoleView& view_;
    Clock& clock_;
    std::map<int, bool> disabled_;
    std::deque<int> posted_;
    bool mainWindowEnabled_ = true;
    bool ended_ = false;
    int endResult_ = 0;
};

}  // namespace korvel::cli
