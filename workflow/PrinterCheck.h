// The printer check: count, identify, read the versions and pick the package
// set. It runs once when the window appears, and the download uses its steps
// again.
#pragma once

#include "link/DataKinds.h"
#include "link/PrinterReplies.h"

#include <array>
#include <string>

namespace korvel {

class DataTransfer;
class FirmwarePackage;
class ProgressDialog;
class UsbChannel;
class WorkflowWindow;
struct WorkflowState;

class PrinterCheck {
public:
    PrinterCheck(WorkflowWindow& window, WorkflowState& state, const FirmwarePackage& package, DataTransfer& transfer);

    // The whole check of a newly shown window; any failure ends the window.
    void OnPrinterCheck();
    // True when exactly one printer is connected; otherwise its message is shown.
    bool CheckPrinterCount(UsbChannel& channel);
    // True when this package may update the printer, with its unit number.
    bool CheckPrinterIdentity(UsbChannel& channel, std::string& unitNumber, bool salesModeFlag,
                              const std::string& modelCode);
    // Reads the versions and picks the set; leaveOnFailure: a failed read in
    // download mode leaves it first.
    bool ReadPrinterVersions(UsbChannel& channel, bool& upToDate, ProgressDialog* progress, bool leaveOnFailure);
    // True when the versions last read call for a download.
    bool CompareWithPackage();
    void PrepareExpectedValues();
    // The expected values of the set in use, shown in the package's columns.
    void RefreshPackageColumns();
    std::string AppendAdvice(const std::string& text) const;

private:
    // The "Before" strings and lastReadVersions of the active set's kinds.
    void FillBeforeColumns(const std::array<DataVersion, kDataKindSlotCount>& versions);

    WorkflowWindow& window_;
    WorkflowState& state_;
    const FirmwarePackage& package_;
    DataTransfer& transfer_;
};

}  // namespace korvel
