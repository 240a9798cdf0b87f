// Everything outside the main window's logic that it talks to: the toolkit,
// time, the printer's library and pipes, the firmware, and who hears of a run.
#pragma once

#include "package/EmbeddedBlocks.h"
#include "package/PackageTable.h"
#include "platform/FileStatus.h"
#include "workflow/RunReport.h"
#include "workflow/SleepInhibitor.h"

#include <functional>
#include <string>

namespace korvel {

class Clock;
class PipeIo;
class Toolkit;
class VendorUsbLibrary;

struct DialogEnvironment {
    Toolkit& toolkit;
    Clock& clock;
    const VendorUsbLibrary& vendorLibrary;
    PipeIo& pipes;
    // "-frcdlm": the identification of the printer and the version comparison are skipped.
    bool forcedDownload = false;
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

}  // namespace korvel
