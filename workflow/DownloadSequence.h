// One click on Download, from loading the images to the report. Every exit
// switches the printer back when this run switched it into download mode.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace korvel {

class DataTransfer;
class FirmwarePackage;
class ImageStore;
class PrinterCheck;
class ProgressDialog;
class UsbChannel;
class WorkflowWindow;
struct WorkflowState;

class DownloadSequence {
public:
    // beforeDownloadMode: called just before the printer is told to enter download mode.
    DownloadSequence(WorkflowWindow& window, WorkflowState& state, const FirmwarePackage& package, ImageStore& images,
                     PrinterCheck& check, DataTransfer& transfer, std::function<void()> beforeDownloadMode);

    void OnDownload();

private:
    enum class DownloadExit { Stop, StopAfterSuccess, Finish };
    struct DownloadRun;

    DownloadExit RunDownloadSteps(UsbChannel& channel, DownloadRun& run);
    void StopExit(UsbChannel& channel, DownloadRun& run, bool lastStepSucceeded);
    void FinishExit(UsbChannel& channel, DownloadRun& run);
    // Fresh pipes for the stop exit's leave command after a failed leave attempt
    // has closed the channel; false, and logged, when they cannot be had.
    bool ReopenForSecondLeave(UsbChannel& channel);

    WorkflowWindow& window_;
    WorkflowState& state_;
    const FirmwarePackage& package_;
    ImageStore& images_;
    PrinterCheck& check_;
    DataTransfer& transfer_;
    std::function<void()> beforeDownloadMode_;
};

}  // namespace korvel
