// The main window's logic over a test's doubles: what a test of a whole run
// gives, with the tests' defaults for the rest (no marker file in the working
// directory, the package-like firmware blocks, the built-in package).
#pragma once

#include "workflow/UpdateDialog.h"

#include <functional>
#include <memory>
#include <string>

namespace korvel {
class Clock;
class PipeIo;
class Toolkit;
class VendorUsbLibrary;
}  // namespace korvel

namespace korvel::testing {

struct TestDialog {
    Toolkit& toolkit;
    Clock& clock;
    const VendorUsbLibrary& library;
    PipeIo& pipes;
    bool forced = false;
    const PackageTable* packageTable = nullptr;
    const EmbeddedBlocks* blocks = nullptr;
    std::function<bool(const std::string&)> fileExists = {};
    std::function<void()> beforeDownloadMode = {};
    SleepInhibitor* sleepInhibitor = nullptr;
    RunObserver* runObserver = nullptr;

    std::unique_ptr<UpdateDialog> Make() const;
};

}  // namespace korvel::testing
