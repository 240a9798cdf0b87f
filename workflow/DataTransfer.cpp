#include "workflow/DataTransfer.h"

#include "link/DataKinds.h"
#include "link/PrinterProtocol.h"
#include "link/UsbChannel.h"
#include "platform/Clock.h"
#include "ui/ProgressDialog.h"
#include "ui/StringTable.h"
#include "workflow/StepLog.h"
#include "workflow/VersionExchange.h"
#include "workflow/VersionRules.h"
#include "workflow/WorkflowState.h"
#include "workflow/WorkflowTiming.h"
#include "workflow/WorkflowWindow.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace korvel {
namespace {

constexpr int kOutcomeSent = 0;
constexpr int kOutcomeTimedOut = 2;
constexpr int kOutcomeShortWrite = static_cast<int>(ChannelError::TransferFailed);

// What a block may take of the time limit, with a margin for the tick counter's
// millisecond steps so that a write cut off at its deadline ends past the limit.
std::uint32_t TimeLeft(std::uint32_t limitMs, std::uint32_t elapsed)
{
    constexpr std::uint64_t kMarginMs = 2;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{limitMs} - elapsed + kMarginMs, UINT32_MAX));
}

// The final block carries 1 to 64 zero bytes after the data: rest 64 gives 128.
std::uint32_t PaddedLength(std::uint32_t rest)
{
    constexpr auto unit = static_cast<std::uint32_t>(protocol::kDataPadUnit);
    return (rest / unit + 1) * unit;
}

}  // namespace

DataTransfer::DataTransfer(WorkflowWindow& window, WorkflowState& state, const FirmwarePackage& package,
                           const ImageStore& images, SleepInhibitor& sleepInhibitor)
    : window_(window), state_(state), package_(package), images_(images), sleepInhibitor_(sleepInhibitor)
{}

bool DataTransfer::BeginDownloadMode(UsbChannel& channel)
{
    // Sleep or shutdown from here to the end of the leave wait would leave the
    // printer in download mode.
    sleepLock_ = sleepInhibitor_.Inhibit();
    if (!channel.EnterDownloadMode()) {
        sleepLock_.reset();
        LogStep("download: enter command not written, lastError=%d", channel.lastError());
        if (state_.activeSet == 0) {
            window_.ShowError(str::kFailedVersionInformation,
                              LoadString(str::kFailedVersionInformation) + LoadString(str::kAdviceRestart));
        } else {
            window_.ShowError(str::kFailedDownloadAgain, LoadString(str::kFailedDownloadAgain));
        }
        return false;
    }
    LogStep("download: printer entering download mode");
    const std::uint32_t waitMs = SecondsToMs(package_.enterModeWaitSec);
    ProgressDialog progress(window_.toolkit(), window_.clock(), str::kInitializing);
    progress.Create();
    progress.SetRange(0, 100);
    progress.SetPos(0);
    progress.SetMessageById(str::kPleaseWait);
    progress.SetTimeBase(window_.clock().TickCount(), waitMs);
    window_.waits().WaitWithProgress(waitMs, &progress, timing::kEnterWaitStepMs);
    progress.SetPos(100);
    return true;
}

bool DataTransfer::SendAllData(UsbChannel& channel, ProgressDialog* progress)
{
    int outcome = kOutcomeSent;
    bool ok = true;
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (!state_.Carries(kind)) {
            continue;
        }
        if (!ok) {
            break;
        }
        if (progress != nullptr) {
            progress->SetMessageById(str::kLoadingDataBySlot[kind]);
        }
        const int code = kDataKinds[kind].code;
        LogStep("download: sending %s", kDataKinds[kind].label);
        ok = channel.PrepareData(code);
        if (!ok) {
            break;
        }
        window_.waits().WaitWithProgress(SecondsToMs(package_.prepareWaitSec[kind]), progress,
                                         timing::kPrepareWaitStepMs);
        ok = channel.StartData(code);
        if (!ok) {
            break;
        }
        const FirmwareImage& image = images_.activeImage(kind);
        ok = WriteDataChunks(channel, image.data(), image.length, SecondsToMs(package_.sendTimeoutSec[kind]), progress,
                             &outcome);
    }
    if (ok) {
        return true;
    }
    LogStep("download: sending failed, outcome=%d lastError=%d", outcome, channel.lastError());
    EndDownloadMode(channel, nullptr);
    const int messageId = outcome == kOutcomeTimedOut ? str::kTimeOut : str::kFailedDownloadAgain;
    window_.ShowError(messageId, LoadString(messageId));
    return false;
}

bool DataTransfer::WriteDataChunks(UsbChannel& channel, const std::uint8_t* data, std::uint32_t length,
                                   std::uint32_t limitMs, ProgressDialog* progress, int* outcome)
{
    constexpr auto blockSize = static_cast<std::uint32_t>(protocol::kDataBlockSize);
    std::array<std::uint8_t, protocol::kDataBlockSize> staging;
    Clock& clock = window_.clock();
    const std::uint32_t start = clock.TickCount();

    const auto finish = [outcome](int result) {
        if (outcome != nullptr) {
            *outcome = result;
        }
        return result == kOutcomeSent;
    };
    // Time used so far; the tick count is read once per block.
    std::uint32_t elapsed = 0;
    const std::uint32_t blocks = length / blockSize;
    for (std::uint32_t block = 0; block < blocks; ++block) {
        std::memcpy(staging.data(), data + static_cast<std::size_t>(block) * blockSize, blockSize);
        // A printer that stops taking data must not hold the transfer past its
        // limit: the block may use what is left of it, and a little more so
        // that a stall ends beyond the limit and counts as the time-out.
        const std::uint32_t timeoutMs = TimeLeft(limitMs, elapsed);
        const std::uint32_t written = channel.Write(staging.data(), blockSize, timeoutMs);
        elapsed = clock.TickCount() - start;
        if (written != blockSize || elapsed > limitMs) {
            return finish(elapsed > limitMs ? kOutcomeTimedOut : kOutcomeShortWrite);
        }
        if (progress != nullptr) {
            progress->AdvanceByTime();
        }
    }

    const std::uint32_t rest = length % blockSize;
    if (rest > 0) {
        staging.fill(0);
        std::memcpy(staging.data(), data + static_cast<std::size_t>(blocks) * blockSize, rest);
        const std::uint32_t sendLength = PaddedLength(rest);
        // No time check follows the final block, so a slow one may still end
        // past the limit; one that stalls ends by the limit, or by the usual
        // bound when less is left, and is reported as the time-out.
        const std::uint32_t timeoutMs = std::max(TimeLeft(limitMs, elapsed), kCommandTimeoutMs);
        const std::uint32_t written = channel.Write(staging.data(), sendLength, timeoutMs);
        elapsed = clock.TickCount() - start;
        if (written != sendLength) {
            return finish(elapsed > limitMs ? kOutcomeTimedOut : kOutcomeShortWrite);
        }
        if (progress != nullptr) {
            progress->AdvanceByTime();
        }
    }
    return finish(kOutcomeSent);
}

bool DataTransfer::VerifyDownloadedData(UsbChannel& channel, ProgressDialog* progress)
{
    PrinterVersions versions;
    bool verified = ExchangeVersions(channel, versions, window_.waits(), progress);
    if (verified) {
        WorkflowState::DisplayStrings& display = state_.display;
        for (int kind = 0; kind < kKindCount; ++kind) {
            if (state_.Carries(kind)) {
                display.afterVersion[kind] = versions.data[kind].Text();
                display.afterChecksum[kind] = ChecksumText(versions.data[kind].checksum);
                state_.lastReadVersions[kind] = versions.data[kind];
            }
        }
        window_.TransferDisplayStrings();
        for (int kind = 0; kind < kKindCount && verified; ++kind) {
            if (state_.Carries(kind)) {
                verified = display.afterVersion[kind] == state_.expectedVersion[kind]
                           && display.afterChecksum[kind] == state_.expectedChecksum[kind];
            }
        }
    }
    if (verified) {
        LogStep("download: read-back matches the package");
        return true;
    }
    LogStep("download: read-back failed or differs, lastError=%d", channel.lastError());
    window_.ShowMessage(str::kFailedDownloadAgain, MessageOwner::None, caption::kError,
                        LoadString(str::kFailedDownloadAgain), MessageIcon::Warning);
    return false;
}

bool DataTransfer::EndDownloadMode(UsbChannel& channel, ProgressDialog* progress)
{
    const bool sent = channel.LeaveDownloadMode();
    channel.Close();
    LogStep("download: leave command %s", sent ? "written" : "not written");
    window_.waits().WaitInSteps(SecondsToMs(package_.leaveModeWaitSec), progress, timing::kLeaveWaitStepMs);
    // The printer restarts on its own from here, and no message that follows
    // keeps the computer awake. A second try after a failed leave goes without.
    sleepLock_.reset();
    if (sent) {
        state_.inDownloadMode = false;
        return true;
    }
    if (state_.reportLeaveFailure) {
        state_.reportLeaveFailure = false;
        window_.ShowError(str::kFailedDownloadAgain, LoadString(str::kFailedDownloadAgain));
    }
    return false;
}

}  // namespace korvel
