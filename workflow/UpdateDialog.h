// The main window's logic: it takes the window's events and hands them to the
// workflow's parts, the printer check and the download sequence with its data
// transfer, which share one workflow state. It reaches the screen only through
// the Toolkit and time only through the Clock, so the whole workflow runs in
// tests without Qt and on virtual time.
#pragma once

#include "package/FirmwarePackage.h"
#include "package/ImageStore.h"
#include "ui/Toolkit.h"
#include "workflow/DataTransfer.h"
#include "workflow/DialogEnvironment.h"
#include "workflow/DownloadSequence.h"
#include "workflow/PrinterCheck.h"
#include "workflow/WorkflowState.h"
#include "workflow/WorkflowWindow.h"

namespace korvel {

class UpdateDialog final : public MainWindowEvents {
public:
    explicit UpdateDialog(const DialogEnvironment& environment);
    UpdateDialog(const UpdateDialog&) = delete;
    UpdateDialog& operator=(const UpdateDialog&) = delete;

    // Main window events.
    bool OnInitDialog() override;
    void OnShowWindow() override;
    void OnPostedMessage(int message) override;
    void OnCommand(int controlId) override;
    void OnSysCommand(unsigned id) override;

    // For tests and the benchmark's data path.
    const WorkflowState& state() const { return state_; }
    const ImageStore& images() const { return images_; }
    DataTransfer& dataTransfer() { return transfer_; }

private:
    DialogEnvironment env_;
    FirmwarePackage package_;
    ImageStore images_;
    WorkflowState state_;
    WorkflowWindow window_;
    DataTransfer transfer_;
    PrinterCheck check_;
    DownloadSequence download_;
    bool printerCheckPosted_ = false;
};

}  // namespace korvel
