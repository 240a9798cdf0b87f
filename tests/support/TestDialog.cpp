/*
 * Builds an UpdateDialog from a test's doubles and fills each unset optional field with the tests'
 * default.
 */
#include "TestDialog.h"

#include "TestBlocks.h"

namespace korvel::testing {

std::unique_ptr<UpdateDialog> TestDialog::Make() const
{
    // This is a function-local static, so the package-like blocks are built once on first use and
    // kept until the program exits.
    static const TestBlocks packageLike = TestBlocks::PackageLike();
    return std::make_unique<UpdateDialog>(DialogEnvironment{
        .toolkit = toolkit,
        .clock = clock,
        .vendorLibrary = library,
        .pipes = pipes,
        .forcedDownload = forced,
        .packageTable = packageTable != nullptr ? *packageTable : BuiltInPackageTable(),
        .blocks = blocks != nullptr ? *blocks : packageLike,
        .fileExists = fileExists ? fileExists : [](const std::string&) { return false; },
        .beforeDownloadMode = beforeDownloadMode,
        .sleepInhibitor = sleepInhibitor != nullptr ? *sleepInhibitor : NoSleepInhibitor(),
        .runObserver = runObserver != nullptr ? *runObserver : NoRunObserver(),
    });
}

}  // namespace korvel::testing
