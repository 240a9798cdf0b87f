// The progress window's logic on top of the toolkit: owner disabling, the bar,
// the percentage text and the time-driven advance.
#include "ui/ProgressDialog.h"

#include "platform/Clock.h"
#include "ui/ControlIds.h"
#include "ui/StringTable.h"

#include <cstdint>
#include <string>

namespace korvel {
namespace {

// The bar control takes its range as 16-bit values.
int BarValue(int value)
{
    return static_cast<std::int16_t>(value);
}

}  // namespace

ProgressDialog::ProgressDialog(Toolkit& toolkit, Clock& clock, int captionId)
    : toolkit_(toolkit), clock_(clock), captionId_(captionId == 0 ? str::kNoCaption : captionId)
{}

ProgressDialog::~ProgressDialog()
{
    if (!window_) {
        return;
    }
    // The owner must take input again before its modeless child goes, so that
    // the desktop hands the activation back to it.
    if (ownerDisabled_) {
        toolkit_.EnableMainWindow(true);
        ownerDisabled_ = false;
    }
    window_.reset();
}

bool ProgressDialog::Create()
{
    if (window_) {
        return true;
    }
    if (toolkit_.IsMainWindowEnabled()) {
        toolkit_.EnableMainWindow(false);
        ownerDisabled_ = true;
    }
    window_ = toolkit_.CreateProgressWindow();
    if (!window_) {
        if (ownerDisabled_) {
            toolkit_.EnableMainWindow(true);
            ownerDisabled_ = false;
        }
        return false;
    }
    window_->SetBarRange(BarValue(lowerBound_), BarValue(upperBound_));
    window_->SetBarStep(stepSize_);
    window_->SetBarPos(lowerBound_);
    window_->SetCaption(LoadString(captionId_));
    return true;
}

void ProgressDialog::SetRange(int lower, int upper)
{
    lowerBound_ = lower;
    upperBound_ = upper;
    if (window_) {
        window_->SetBarRange(BarValue(lower), BarValue(upper));
    }
}

int ProgressDialog::SetPos(int pos)
{
    PumpMessages();
    if (!window_) {
        return 0;
    }
    const int previous = window_->SetBarPos(pos);
    RefreshPercentText(pos);
    return previous;
}

void ProgressDialog::RefreshPercentText(int pos)
{
    const std::int64_t span = std::int64_t{upperBound_} - lowerBound_;
    if (span == 0) {
        return;  // an empty range has no percentage
    }
    // 64-bit so that a position far outside the range cannot overflow.
    const std::int64_t percent = (std::int64_t{pos} - lowerBound_) * 100 / span;
    const std::int64_t shown = percent == 100 ? percent : percent % 100;
    const std::string text = std::to_string(shown) + "%";
    // Rewriting an unchanged text would make the label flicker.
    if (window_->ControlText(ctl::kProgressPercent) != text) {
        window_->SetControlText(ctl::kProgressPercent, text);
    }
}

void ProgressDialog::SetMessageById(int stringId)
{
    SetMessage(LoadString(stringId));
}

void ProgressDialog::SetMessage(const std::string& text)
{
    if (window_) {
        window_->SetControlText(ctl::kProgressMessage, text);
    }
}

void ProgressDialog::SetTimeBase(std::uint32_t start, std::uint32_t budget)
{
    startTick_ = start;
    budgetMs_ = budget;
}

void ProgressDialog::AdvanceByTime()
{
    if (budgetMs_ == 0) {
        return;
    }
    // The difference is unsigned 32-bit, so a wrap of the tick counter between
    // the start and now still gives the elapsed time; the percentage is 64-bit,
    // so that a budget of hours cannot overflow it.
    const std::uint32_t elapsed = clock_.TickCount() - startTick_;
    const std::uint64_t pos = std::uint64_t{elapsed} * 100U / budgetMs_;
    if (pos < 100) {
        SetPos(static_cast<int>(pos));
    } else {
        // The bar is full, but a transfer that outlasts its estimate must keep
        // the windows responsive between its blocks.
        PumpMessages();
    }
}

void ProgressDialog::PumpMessages()
{
    toolkit_.PumpMessages();
}

}  // namespace korvel
