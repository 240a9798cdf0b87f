// The main window as the steps of the check and the download reach it: the
// message boxes (each also goes into the run's report), the columns, the
// progress windows, the waits and whether the user has closed the window. It
// also keeps the report of the run under way and hands it to the observers
// when the run ends.
#pragma once

#include "package/FirmwarePackage.h"
#include "ui/TimedWaits.h"
#include "ui/Toolkit.h"
#include "workflow/DialogEnvironment.h"
#include "workflow/RunReport.h"
#include "workflow/WorkflowState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace korvel {

class ProgressDialog;
class UsbChannel;

class WorkflowWindow {
public:
    WorkflowWindow(const DialogEnvironment& environment, const FirmwarePackage& package, WorkflowState& state);

    Toolkit& toolkit() const { return env_.toolkit; }
    Clock& clock() const { return env_.clock; }
    TimedWaits& waits() { return waits_; }

    // messageId names the main text, which may be followed by advice.
    void ShowMessage(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                     MessageIcon icon);
    void ShowError(int messageId, const std::string& text);

    // Moves the sixteen "Before" and "After" strings to their controls.
    void TransferDisplayStrings();
    // Shows the versions the package installs (the state's expected versions).
    void ShowPackageColumns();

    // A progress window shown with range 0..100 at 0 and the given time budget.
    std::unique_ptr<ProgressDialog> StartProgress(int captionId, std::uint32_t budgetMs);
    // True, and logged, once the user has ended the modal run while a step ran
    // (the main window is enabled while a check or a download talks to the
    // printer without a progress window).
    bool WindowClosed(const char* operation);
    // A channel to the package's printer; window messages are dispatched while
    // one of its transfers waits.
    std::unique_ptr<UsbChannel> NewChannel();

    // The report of the run under way.
    RunReport& report() { return report_; }

    // Starts the report of a run; when it goes, however the run ended, the
    // report goes to the run observer.
    class RunReporting {
    public:
        RunReporting(WorkflowWindow& window, RunKind kind);
        ~RunReporting();
        RunReporting(const RunReporting&) = delete;
        RunReporting& operator=(const RunReporting&) = delete;

    private:
        WorkflowWindow& window_;
    };

private:
    void EndRunReport();

    const DialogEnvironment& env_;
    const FirmwarePackage& package_;
    WorkflowState& state_;
    TimedWaits waits_;
    RunReport report_;
    // The window's columns as last shown, for the report.
    std::array<RunKindColumns, kDataKindSlotCount> shown_{};
};

}  // namespace korvel
