// A progress window on the console: it keeps the caption, the message and the
// bar, and reports each change to the view with the time since it appeared.
#pragma once

#include "cli/views/ConsoleView.h"
#include "ui/Toolkit.h"

#include <cstdint>
#include <map>

namespace korvel {
class Clock;
}

namespace korvel::cli {

class ConsoleProgressWindow final : public ProgressWindowView {
public:
    ConsoleProgressWindow(ConsoleView& view, Clock& clock);
    ~ConsoleProgressWindow() override;
    ConsoleProgressWindow(const ConsoleProgressWindow&) = delete;
    ConsoleProgressWindow& operator=(const ConsoleProgressWindow&) = delete;

    void SetCaption(const std::string& caption) override;
    void SetBarRange(int lower, int upper) override;
    void SetBarStep(int /*step*/) override {}
    int SetBarPos(int pos) override;
    void SetControlText(int id, const std::string& text) override;
    std::string ControlText(int id) const override;

private:
    ProgressSnapshot Snapshot() const;
    void Report();

    ConsoleView& view_;
    Clock& clock_;
    std::uint32_t startTick_;
    std::string caption_;
    // Nothing is shown before the window has its caption, as a window's
    // first paint comes after it is set up.
    bool captionSet_ = false;
    int lower_ = 0;
    int upper_ = 100;
    int pos_ = 0;
    std::map<int, std::string> texts_;
};

// The time left when percent of the work took elapsedMs; none before the first
// percent, as the bar moves with time against a budget.
std::optional<std::uint32_t> EstimateRemainingMs(std::uint32_t elapsedMs, int percent);

}  // namespace korvel::cli
