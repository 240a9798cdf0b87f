/*
 * Checks the connected printer and decides which package set applies to it. OnPrinterCheck drives
 * the Check button through count, open, identity and version read; the download run reuses the
 * same count, identity, version, comparison and column steps. All results go into the shared
 * WorkflowState: activeSet, lastUnitNumber, lastReadVersions, the display strings and the expected
 * values. ReadPrinterVersions sets activeSet, so RefreshPackageColumns must run after it to show
 * the matching package values.
 */
#include "workflow/PrinterCheck.h"

#include "link/IdentityQuery.h"
#include "link/PrinterProtocol.h"
#include "link/UsbChannel.h"
#include "ui/ControlIds.h"
#include "ui/EscapedText.h"
#include "ui/StringTable.h"
#include "workflow/DataTransfer.h"
#include "workflow/ExcludedUnitNumbers.h"
#include "workflow/StepLog.h"
#include "workflow/VersionExchange.h"
#include "workflow/VersionRules.h"
#include "workflow/WorkflowState.h"
#include "workflow/WorkflowWindow.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace korvel {
namespace {

bool AllDecimalDigits(const std::string& text)
{
    // An empty unit number passes here and is parsed as 0 further on.
    return text.find_first_not_of("0123456789") == std::string::npos;
}

std::string NotApplicableText(const PrinterVersions& versions)
{
    const std::string format = LoadString(str::kNotApplicable);
    const std::string data1 = EscapedText(versions.data[0].Text());
    const std::string data2 = EscapedText(versions.data[1].Text());
    // Longer output is cut to 511 characters by snprintf; the format takes two texts and two
    // unsigned checksums, in that order.
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), data1.c_str(), static_cast<unsigned>(versions.data[0].checksum),
                  data2.c_str(), static_cast<unsigned>(versions.data[1].checksum));
    return text;
}

// The first set whose compatibility list holds the printer's versions, set 2 only
// when the package allows it; 0 when none does.
int CompatibleSet(const FirmwarePackage& package, const std::array<DataVersion, kDataKindSlotCount>& versions)
{
    // Set 1 wins when both sets match; with skipSet2Match, a printer matching only set 2 gives 0.
    for (int set = 1; set <= 2; ++set) {
        if (set == 2 && package.skipSet2Match) {
            break;
        }
        if (FindCompatEntry(package, set, versions) >= 0) {
            return set;
        }
    }
    return 0;
}

}  // namespace

PrinterCheck::PrinterCheck(WorkflowWindow& window, WorkflowState& state, const FirmwarePackage& package,
                           DataTransfer& transfer)
    : window_(window), state_(state), package_(package), transfer_(transfer)
{}

std::string PrinterCheck::AppendAdvice(const std::string& text) const
{
    // activeSet 0 means no set has been chosen yet in this session, so the advice is to restart
    // rather than to try the download again.
    return text + LoadString(state_.activeSet == 0 ? str::kAdviceRestart : str::kAdviceDownloadAgain);
}

void PrinterCheck::OnPrinterCheck()
{
    const WorkflowWindow::RunReporting reporting(window_, RunKind::Check);
    Toolkit& toolkit = window_.toolkit();
    // The Download button stays off until the check succeeds; clearing both flags keeps a leave
    // failure from an earlier run from being reported for this check.
    toolkit.EnableControl(ctl::kDownloadButton, false);
    state_.reportLeaveFailure = false;
    state_.inDownloadMode = false;
    std::string unitNumber;

    const std::unique_ptr<UsbChannel> channel = window_.NewChannel();
    if (!CheckPrinterCount(*channel)) {
        toolkit.EndModal(0);
        return;
    }
    if (!channel->Open()) {
        LogStep("check: open failed, lastError=%d", channel->lastError());
        window_.ShowError(str::kNotConnected, LoadString(str::kNotConnected) + LoadString(str::kAdviceRestart));
        toolkit.EndModal(0);
        return;
    }
    if (!state_.forcedDownload) {
        std::string identified;
        if (!CheckPrinterIdentity(*channel, identified, state_.salesMode, package_.modelCodeText())) {
            channel->Close();
            toolkit.EndModal(0);
            return;
        }
        unitNumber = identified;
    }
    // Closing the window ends the check here without reading versions and without ending the modal
    // loop.
    if (window_.WindowClosed("check")) {
        return;
    }
    bool upToDate = false;
    // No progress window and no leave on failure, because a plain check never puts the printer in
    // download mode.
    if (!ReadPrinterVersions(*channel, upToDate, nullptr, false)) {
        toolkit.EndModal(0);
        return;
    }
    // Under forced download unitNumber stays empty, since identity was never asked.
    state_.lastUnitNumber = unitNumber;

    RefreshPackageColumns();
    window_.report().accepted = true;
    toolkit.EnableControl(ctl::kDownloadButton, true);
    toolkit.FocusControl(ctl::kDownloadButton);
    LogStep("check: ready, activeSet=%d upToDate=%d", state_.activeSet, upToDate ? 1 : 0);
}

bool PrinterCheck::CheckPrinterCount(UsbChannel& channel)
{
    const int count = channel.CountPrinters();
    LogStep("check: %d printer(s) connected", count);
    if (count == 1) {
        return true;
    }
    // Zero printers is reported as not connected, and two or more have their own message.
    const int messageId = count < 1 ? str::kNotConnected : str::kTwoOrMorePrinters;
    window_.ShowError(messageId, AppendAdvice(LoadString(messageId)));
    return false;
}

bool PrinterCheck::CheckPrinterIdentity(UsbChannel& channel, std::string& unitNumber, bool salesModeFlag,
                                        const std::string& modelCode)
{
    PrinterIdentity identity;
    IdentityQuery query;
    if (!query.QueryPrinterIdentity(channel, identity)) {
        LogStep("check: identification failed, error=%d", query.lastError());
        window_.ShowError(str::kFailedTurnOffOn, AppendAdvice(LoadString(str::kFailedTurnOffOn)));
        return false;
    }
    window_.report().unitNumber = identity.unitNumber;
    window_.report().typeLetter = identity.typeLetter != 0 ? std::string(1, identity.typeLetter) : "";
    LogStep("check: model=%s type=%s unit=%s error=%d printing=%d", EscapedText(identity.modelCode).c_str(),
            EscapedText(std::string(1, identity.typeLetter)).c_str(), EscapedText(identity.unitNumber).c_str(),
            identity.errorCode, static_cast<int>(identity.printingFlag));

    if (strcasecmp(identity.modelCode.c_str(), modelCode.c_str()) != 0) {
        window_.ShowError(str::kNotConnected, AppendAdvice(LoadString(str::kNotConnected)));
        return false;
    }
    // The unit number is handed back before the compatibility checks, so the caller holds it even
    // when they fail.
    unitNumber = identity.unitNumber;

    // Short-circuit order matters: non-digit text never reaches strtoll. An overlong digit string
    // saturates at LLONG_MAX.
    if (!AllDecimalDigits(identity.unitNumber)
        || !IsUnitCompatible(identity.typeLetter, std::strtoll(identity.unitNumber.c_str(), nullptr, 10))) {
        window_.ShowError(str::kNotCompatible, LoadString(str::kNotCompatible));
        return false;
    }

    int messageId = 0;
    // Sales mode ignores the error code but not the printing flag. When both are set, the
    // under-printing message replaces the error message.
    if (!salesModeFlag && identity.errorCode != 0) {
        messageId = str::kPrinterError;
    }
    if (identity.printingFlag != 0) {
        messageId = str::kUnderPrinting;
    }
    if (messageId != 0) {
        window_.ShowError(messageId, AppendAdvice(LoadString(messageId)));
        return false;
    }
    return true;
}

bool PrinterCheck::ReadPrinterVersions(UsbChannel& channel, bool& upToDate, ProgressDialog* progress,
                                       bool leaveOnFailure)
{
    // Kept so that the newest-version message is suppressed when the chosen set changes. Example:
    // savedSet 1, new set 2, up to date, no message; the download run then reports the change
    // itself.
    const int savedSet = state_.activeSet;
    PrinterVersions versions;
    upToDate = false;

    if (!ExchangeVersions(channel, versions, window_.waits(), progress)) {
        LogStep("check: version read failed, lastError=%d", channel.lastError());
        if (leaveOnFailure) {
            transfer_.EndDownloadMode(channel, nullptr);
        }
        window_.ShowError(str::kFailedVersionInformation, AppendAdvice(LoadString(str::kFailedVersionInformation)));
        return false;
    }
    std::string held;
    for (const DataVersion& version : versions.data) {
        held += " " + EscapedText(version.Text()) + "/" + ChecksumText(version.checksum);
    }
    LogStep("check: printer holds%s", held.c_str());

    bool result = false;
    // Forced download takes set 1 without any comparison, and upToDate stays false.
    if (state_.forcedDownload) {
        result = true;
        state_.activeSet = 1;
    } else if (const int set = CompatibleSet(package_, versions.data); set != 0) {
        state_.activeSet = set;
        result = true;
        upToDate = HoldsPackageVersions(package_, set, versions.data);
    }

    // activeSet is not reset when nothing matches, so a set chosen in an earlier check still fills
    // the before columns here.
    if (state_.activeSet == 1 || state_.activeSet == 2) {
        FillBeforeColumns(versions.data);
    }
    window_.TransferDisplayStrings();

    if (!result) {
        std::string text = NotApplicableText(versions);
        if (state_.activeSet == 0) {
            text += LoadString(str::kAdviceRestart);
        }
        window_.ShowMessage(str::kNotApplicable, MessageOwner::MainWindow, caption::kVersionCheck, text,
                            MessageIcon::Information);
    }
    if (upToDate && (savedSet == 0 || savedSet == state_.activeSet)) {
        window_.ShowMessage(str::kNewestVersion, MessageOwner::MainWindow, caption::kVersionCheck,
                            LoadString(str::kNewestVersion), MessageIcon::Information);
    }
    // Setting this makes a later failed leave command show its message.
    if (!result || upToDate) {
        state_.reportLeaveFailure = true;
    }
    LogStep("check: activeSet=%d applicable=%d upToDate=%d", state_.activeSet, result ? 1 : 0, upToDate ? 1 : 0);
    return result;
}

bool PrinterCheck::CompareWithPackage()
{
    // Any activeSet other than 1, 0 included, is compared as set 2.
    const int set = state_.activeSet == 1 ? 1 : 2;
    // True means the held versions differ and the download should go on. False means the printer
    // already holds them, after the before columns are filled and the message is shown.
    if (!HoldsPackageVersions(package_, set, state_.lastReadVersions)) {
        return true;
    }
    FillBeforeColumns(state_.lastReadVersions);
    window_.ShowMessage(str::kNewestVersion, MessageOwner::MainWindow, caption::kVersionCheck,
                        LoadString(str::kNewestVersion), MessageIcon::Information);
    return false;
}

void PrinterCheck::PrepareExpectedValues()
{
    const int set = state_.SetInUse();
    // Kinds not carried get empty expected strings; VerifyDownloadedData compares only carried
    // kinds.
    for (int kind = 0; kind < kKindCount; ++kind) {
        const bool carried = state_.Carries(kind);
        state_.expectedVersion[kind] = carried ? package_.version(set, kind) : "";
        state_.expectedChecksum[kind] = carried ? package_.checksum(set, kind) : "";
    }
}

void PrinterCheck::RefreshPackageColumns()
{
    PrepareExpectedValues();
    window_.ShowPackageColumns();
}

void PrinterCheck::FillBeforeColumns(const std::array<DataVersion, kDataKindSlotCount>& versions)
{
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (!state_.Carries(kind)) {
            continue;
        }
        state_.display.beforeVersion[kind] = versions[kind].Text();
        state_.display.beforeChecksum[kind] = ChecksumText(versions[kind].checksum);
        // Only carried kinds are overwritten; the others keep the versions from an earlier read.
        state_.lastReadVersions[kind] = versions[kind];
    }
}

}  // namespace korvel
