// The steps around the printer's download mode: entering it, sending each data
// kind in blocks under its time limit, verifying the result and leaving it. The
// printer acknowledges none of this; fixed waits are the only pacing.
#pragma once

#include "workflow/SleepInhibitor.h"

#include <cstdint>
#include <memory>

namespace korvel {

class FirmwarePackage;
class ImageStore;
class ProgressDialog;
class UsbChannel;
class WorkflowWindow;
struct WorkflowState;

class DataTransfer {
public:
    DataTransfer(WorkflowWindow& window, WorkflowState& state, const FirmwarePackage& package, const ImageStore& images,
                 SleepInhibitor& sleepInhibitor);

    bool BeginDownloadMode(UsbChannel& channel);
    // On failure it has left download mode and shown the message.
    bool SendAllData(UsbChannel& channel, ProgressDialog* progress);
    // outcome (may be null): 0 every byte written, 2 the time limit passed, 101
    // a write moved fewer bytes than asked.
    bool WriteDataChunks(UsbChannel& channel, const std::uint8_t* data, std::uint32_t length, std::uint32_t limitMs,
                         ProgressDialog* progress, int* outcome);
    bool VerifyDownloadedData(UsbChannel& channel, ProgressDialog* progress);
    // True when the leave command was written; the channel is closed after it.
    bool EndDownloadMode(UsbChannel& channel, ProgressDialog* progress);

    // Nothing more is done with the printer in this run: sleep may come again.
    void ReleaseSleepLock() { sleepLock_.reset(); }

private:
    WorkflowWindow& window_;
    WorkflowState& state_;
    const FirmwarePackage& package_;
    const ImageStore& images_;
    SleepInhibitor& sleepInhibitor_;
    // Held while this run may have the printer in download mode.
    std::unique_ptr<SleepInhibitor::Lock> sleepLock_;
};

}  // namespace korvel
