// The main window's logic: the workflow state, the printer check and the
// download. It reaches the screen only through the Toolkit and time only through
// the Clock, so the whole workflow runs in tests without Qt and on virtual time.
#pragma once

#include "link/PrinterReplies.h"
#include "package/FirmwarePackage.h"
#include "package/ImageStore.h"
#include "ui/TimedWaits.h"
#include "ui/Toolkit.h"
#include "workflow/RunReport.h"
#include "workflow/SleepInhibitor.h"

#include "platform/FileStatus.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korvel {

class ArgumentVector;
class Clock;
class PipeIo;
class ProgressDialog;
class UsbChannel;
class VendorUsbLibrary;

// Everything outside the dialog that it talks to.
struct DialogEnvironment {
    Toolkit& toolkit;
    Clock& clock;
    const VendorUsbLibrary& vendorLibrary;
    PipeIo& pipes;
    const ArgumentVector& arguments;
    const PackageTable& packageTable = BuiltInPackageTable();
    const EmbeddedBlocks& blocks = BuiltInBlocks();
    // The probe for the marker file, relative to the working directory.
    std::function<bool(const std::string&)> fileExists = FileExists;
    // Called just before the printer is told to enter download mode: from then
    // on, ending the program could leave the printer there.
    std::function<void()> beforeDownloadMode = {};
    // Held from the enter-download-mode command to the end of the leave wait.
    SleepInhibitor& sleepInhibitor = NoSleepInhibitor();
    // Hears how each check and each download ended.
    RunObserver& runObserver = NoRunObserver();
};

class UpdateDialog final : public MainWindowEvents {
public:
    explicit UpdateDialog(const DialogEnvironment& environment);

    // Main window events.
    bool OnInitDialog() override;
    void OnShowWindow() override;
    void OnPostedMessage(int message) override;
    void OnCommand(int controlId) override;
    void OnSysCommand(unsigned id) override;

    // Printer check.
    int OnPrinterCheck();
    bool CheckPrinterCount(UsbChannel& channel);
    bool CheckPrinterIdentity(UsbChannel& channel, std::string& unitNumber, bool salesModeFlag,
                              const std::string& modelCode);
    bool ReadPrinterVersions(UsbChannel& channel, bool& upToDate, ProgressDialog* progress, bool leaveOnFailure);
    bool CompareWithPackage();
    void PrepareExpectedValues();
    std::string AppendAdvice(const std::string& text) const;

    // Download.
    void OnDownload();
    bool BeginDownloadMode(UsbChannel& channel);
    bool SendAllData(UsbChannel& channel, ProgressDialog* progress);
    bool WriteDataChunks(UsbChannel& channel, const std::uint8_t* data, std::uint32_t length, std::uint32_t limitMs,
                         ProgressDialog* progress, int* outcome);
    bool VerifyDownloadedData(UsbChannel& channel, ProgressDialog* progress);
    bool EndDownloadMode(UsbChannel& channel, ProgressDialog* progress);

    // Moves the sixteen "Before" and "After" strings to their controls.
    void TransferDisplayStrings();

    // Workflow state, readable by tests.
    struct DisplayStrings {
        std::array<std::string, kDataKindSlotCount> beforeVersion;
        std::array<std::string, kDataKindSlotCount> beforeChecksum;
        std::array<std::string, kDataKindSlotCount> afterVersion;
        std::array<std::string, kDataKindSlotCount> afterChecksum;
    };

    std::int32_t activeSet = 0;
    bool forcedDownload = false;
    bool salesMode = false;
    KindFlags kindInSet{};
    std::array<DataVersion, kDataKindSlotCount> lastReadVersions{};
    std::array<std::string, kDataKindSlotCount> expectedVersion;
    std::array<std::string, kDataKindSlotCount> expectedChecksum;
    std::string lastUnitNumber;
    bool inDownloadMode = false;
    bool reportLeaveFailure = false;
    DisplayStrings display;

    const FirmwarePackage& package() const { return package_; }
    const ImageStore& images() const { return images_; }

private:
    enum class DownloadExit { Stop, StopAfterSuccess, Finish };
    struct DownloadRun;

    // Starts the report of a run; when it goes, however the run ended, the
    // report goes to the run observer.
    class RunReporting {
    public:
        RunReporting(UpdateDialog& dialog, RunKind kind);
        ~RunReporting();
        RunReporting(const RunReporting&) = delete;
        RunReporting& operator=(const RunReporting&) = delete;

    private:
        UpdateDialog& dialog_;
    };
    void EndRunReport();

    DownloadExit RunDownloadSteps(UsbChannel& channel, DownloadRun& run);
    void StopExit(UsbChannel& channel, DownloadRun& run, bool lastStepSucceeded);
    void FinishExit(UsbChannel& channel, DownloadRun& run);
    // Fresh pipes for the stop exit's leave command after a failed leave attempt
    // has closed the channel; false, and logged, when they cannot be had.
    bool ReopenForSecondLeave(UsbChannel& channel);
    // True, and logged, once the user has ended the modal run while a step ran
    // (the main window is enabled while a check or a download talks to the
    // printer without a progress window).
    bool WindowClosed(const char* operation);
    // The package's ids, and window messages dispatched while a transfer waits.
    void PrepareChannel(UsbChannel& channel);
    // A progress window shown with range 0..100 at 0 and the given time budget.
    std::unique_ptr<ProgressDialog> StartProgress(int captionId, std::uint32_t budgetMs);

    // The set whose data is shown, sent and expected: set 1 until a version read
    // has chosen set 2.
    int SetInUse() const { return activeSet == 2 ? 2 : 1; }
    // The version request, the printer's second to answer, and its reply.
    bool ExchangeVersions(UsbChannel& channel, PrinterVersions& versions, ProgressDialog* progress);
    // Every message box of a run goes through here, into the run's report.
    // messageId names the main text, which may be followed by advice.
    void ShowMessage(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                     MessageIcon icon);
    void ShowError(int messageId, const std::string& text);
    void RefreshPackageColumns();
    // The "Before" strings and lastReadVersions of the active set's kinds.
    void FillBeforeColumns(const std::array<DataVersion, kDataKindSlotCount>& versions);

    DialogEnvironment env_;
    TimedWaits waits_;
    FirmwarePackage package_;
    ImageStore images_;
    bool printerCheckPosted_ = false;
    // Held while this run may have the printer in download mode.
    std::unique_ptr<SleepInhibitor::Lock> sleepLock_;
    RunReport report_;
    // The window's columns as last shown, for the report.
    std::array<RunKindColumns, kDataKindSlotCount> shown_{};
};

}  // namespace korvel
