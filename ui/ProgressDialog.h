// The modeless progress window: a message, a bar and a percentage. The bar
// advances with elapsed time against a budget, not with work done, because the
// printer acknowledges nothing while it works.
#pragma once

#include "ui/Toolkit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvel {

class Clock;

class ProgressDialog {
public:
    // captionId 0 means the default id 104, which has no text.
    ProgressDialog(Toolkit& toolkit, Clock& clock, int captionId = 0);
    ~ProgressDialog();  // enables the owner again, then destroys the window
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // Disables the main window (when enabled) and shows the window.
    bool Create();

    void SetRange(int lower, int upper);
    // Pumps messages, moves the bar and refreshes the percentage text.
    int SetPos(int pos);
    void SetMessageById(int stringId);
    void SetMessage(const std::string& text);
    void SetTimeBase(std::uint32_t start, std::uint32_t budget);
    void AdvanceByTime();
    void PumpMessages();

    int captionId() const { return captionId_; }
    std::uint32_t budgetMs() const { return budgetMs_; }

private:
    void RefreshPercentText(int pos);

    Toolkit& toolkit_;
    Clock& clock_;
    std::unique_ptr<ProgressWindowView> window_;
    int captionId_;
    int lowerBound_ = 0;
    int upperBound_ = 100;
    int stepSize_ = 10;
    bool ownerDisabled_ = false;
    std::uint32_t startTick_ = 0;
    std::uint32_t budgetMs_ = 0;
};

}  // namespace korvel
