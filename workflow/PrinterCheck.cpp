// The printer check: count, identify, read the versions and pick the package set.
// Run once when the window appears, and step by step again by the download.
#include "workflow/UpdateDialog.h"

#include "link/IdentityQuery.h"
#include "link/PrinterProtocol.h"
#include "link/UsbChannel.h"
#include "ui/ControlIds.h"
#include "ui/EscapedText.h"
#include "ui/StringTable.h"
#include "workflow/ExcludedUnitNumbers.h"
#include "workflow/StepLog.h"
#include "workflow/VersionRules.h"
#include "workflow/WorkflowTiming.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace korvel {
namespace {

bool AllDecimalDigits(const std::string& text)
{
    return text.find_first_not_of("0123456789") == std::string::npos;
}

std::string NotApplicableText(const PrinterVersions& versions)
{
    const std::string format = LoadString(str::kNotApplicable);
    const std::string data1 = EscapedText(versions.data[0].Text());
    const std::string data2 = EscapedText(versions.data[1].Text());
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), data1.c_str(), static_cast<unsigned>(versions.data[0].checksum),
                  data2.c_str(), static_cast<unsigned>(versions.data[1].checksum));
    return text;
}

// The first set whose compatibility list holds the printer's versions, set 2 only
// when the package allows it; 0 when none does.
int CompatibleSet(const FirmwarePackage& package, const std::array<DataVersion, kDataKindSlotCount>& versions)
{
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

std::string UpdateDialog::AppendAdvice(const std::string& text) const
{
    return text + LoadString(activeSet == 0 ? str::kAdviceRestart : str::kAdviceDownloadAgain);
}

bool UpdateDialog::ExchangeVersions(UsbChannel& channel, PrinterVersions& versions, ProgressDialog* progress)
{
    if (!channel.RequestVersions()) {
        return false;
    }
    waits_.WaitWithProgress(protocol::kVersionReplyWaitMs, progress, timing::kReplyWaitStepMs);
    return channel.ReadVersions(versions);
}

int UpdateDialog::OnPrinterCheck()
{
    const RunReporting reporting(*this, RunKind::Check);
    env_.toolkit.EnableControl(ctl::kDownloadButton, false);
    reportLeaveFailure = false;
    inDownloadMode = false;
    std::string unitNumber;

    UsbChannel channel(env_.vendorLibrary, env_.pipes, env_.clock);
    PrepareChannel(channel);

    if (!CheckPrinterCount(channel)) {
        env_.toolkit.EndModal(0);
        return 1;
    }
    if (!channel.Open()) {
        LogStep("check: open failed, lastError=%d", channel.lastError());
        ShowError(str::kNotConnected, LoadString(str::kNotConnected) + LoadString(str::kAdviceRestart));
        env_.toolkit.EndModal(0);
        return 1;
    }
    if (!forcedDownload) {
        std::string identified;
        if (!CheckPrinterIdentity(channel, identified, salesMode, package_.modelCodeText())) {
            channel.Close();
            env_.toolkit.EndModal(0);
            return 1;
        }
        unitNumber = identified;
    }
    if (WindowClosed("check")) {
        return 1;
    }
    bool upToDate = false;
    if (!ReadPrinterVersions(channel, upToDate, nullptr, false)) {
        env_.toolkit.EndModal(0);
        return 1;
    }
    lastUnitNumber = unitNumber;

    RefreshPackageColumns();
    report_.accepted = true;
    env_.toolkit.EnableControl(ctl::kDownloadButton, true);
    env_.toolkit.FocusControl(ctl::kDownloadButton);
    LogStep("check: ready, activeSet=%d upToDate=%d", activeSet, upToDate ? 1 : 0);
    return 1;
}

bool UpdateDialog::CheckPrinterCount(UsbChannel& channel)
{
    const int count = channel.CountPrinters();
    LogStep("check: %d printer(s) connected", count);
    if (count == 1) {
        return true;
    }
    const int messageId = count < 1 ? str::kNotConnected : str::kTwoOrMorePrinters;
    ShowError(messageId, AppendAdvice(LoadString(messageId)));
    return false;
}

bool UpdateDialog::CheckPrinterIdentity(UsbChannel& channel, std::string& unitNumber, bool salesModeFlag,
                                        const std::string& modelCode)
{
    PrinterIdentity identity;
    IdentityQuery query;
    if (!query.QueryPrinterIdentity(channel, identity)) {
        LogStep("check: identification failed, error=%d", query.lastError());
        ShowError(str::kFailedTurnOffOn, AppendAdvice(LoadString(str::kFailedTurnOffOn)));
        return false;
    }
    report_.unitNumber = identity.unitNumber;
    report_.typeLetter = identity.typeLetter != 0 ? std::string(1, identity.typeLetter) : "";
    LogStep("check: model=%s type=%s unit=%s error=%d printing=%d", EscapedText(identity.modelCode).c_str(),
            EscapedText(std::string(1, identity.typeLetter)).c_str(), EscapedText(identity.unitNumber).c_str(),
            identity.errorCode, static_cast<int>(identity.printingFlag));

    if (strcasecmp(identity.modelCode.c_str(), modelCode.c_str()) != 0) {
        ShowError(str::kNotConnected, AppendAdvice(LoadString(str::kNotConnected)));
        return false;
    }
    unitNumber = identity.unitNumber;

    if (!AllDecimalDigits(identity.unitNumber)
        || !IsUnitCompatible(identity.typeLetter, std::strtoll(identity.unitNumber.c_str(), nullptr, 10))) {
        ShowError(str::kNotCompatible, LoadString(str::kNotCompatible));
        return false;
    }

    int messageId = 0;
    if (!salesModeFlag && identity.errorCode != 0) {
        messageId = str::kPrinterError;
    }
    if (identity.printingFlag != 0) {
        messageId = str::kUnderPrinting;
    }
    if (messageId != 0) {
        ShowError(messageId, AppendAdvice(LoadString(messageId)));
        return false;
    }
    return true;
}

bool UpdateDialog::ReadPrinterVersions(UsbChannel& channel, bool& upToDate, ProgressDialog* progress,
                                       bool leaveOnFailure)
{
    const int savedSet = activeSet;
    PrinterVersions versions;
    upToDate = false;

    if (!ExchangeVersions(channel, versions, progress)) {
        LogStep("check: version read failed, lastError=%d", channel.lastError());
        if (leaveOnFailure) {
            EndDownloadMode(channel, nullptr);
        }
        ShowError(str::kFailedVersionInformation, AppendAdvice(LoadString(str::kFailedVersionInformation)));
        return false;
    }
    std::string held;
    for (const DataVersion& version : versions.data) {
        held += " " + EscapedText(version.Text()) + "/" + ChecksumText(version.checksum);
    }
    LogStep("check: printer holds%s", held.c_str());

    bool result = false;
    if (forcedDownload) {
        result = true;
        activeSet = 1;
    } else if (const int set = CompatibleSet(package_, versions.data); set != 0) {
        activeSet = set;
        result = true;
        upToDate = HoldsPackageVersions(package_, set, versions.data);
    }

    if (activeSet == 1 || activeSet == 2) {
        FillBeforeColumns(versions.data);
    }
    TransferDisplayStrings();

    if (!result) {
        std::string text = NotApplicableText(versions);
        if (activeSet == 0) {
            text += LoadString(str::kAdviceRestart);
        }
        ShowMessage(str::kNotApplicable, MessageOwner::MainWindow, caption::kVersionCheck, text,
                    MessageIcon::Information);
    }
    if (upToDate && (savedSet == 0 || savedSet == activeSet)) {
        ShowMessage(str::kNewestVersion, MessageOwner::MainWindow, caption::kVersionCheck,
                    LoadString(str::kNewestVersion), MessageIcon::Information);
    }
    if (!result || upToDate) {
        reportLeaveFailure = true;
    }
    LogStep("check: activeSet=%d applicable=%d upToDate=%d", activeSet, result ? 1 : 0, upToDate ? 1 : 0);
    return result;
}

bool UpdateDialog::CompareWithPackage()
{
    const int set = activeSet == 1 ? 1 : 2;
    if (!HoldsPackageVersions(package_, set, lastReadVersions)) {
        return true;
    }
    FillBeforeColumns(lastReadVersions);
    ShowMessage(str::kNewestVersion, MessageOwner::MainWindow, caption::kVersionCheck, LoadString(str::kNewestVersion),
                MessageIcon::Information);
    return false;
}

void UpdateDialog::PrepareExpectedValues()
{
    const int set = SetInUse();
    for (int kind = 0; kind < kKindCount; ++kind) {
        const bool carried = kindInSet[set - 1][kind];
        expectedVersion[kind] = carried ? package_.version(set, kind) : "";
        expectedChecksum[kind] = carried ? package_.checksum(set, kind) : "";
    }
}

void UpdateDialog::FillBeforeColumns(const std::array<DataVersion, kDataKindSlotCount>& versions)
{
    const int set = SetInUse();
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (!kindInSet[set - 1][kind]) {
            continue;
        }
        display.beforeVersion[kind] = versions[kind].Text();
        display.beforeChecksum[kind] = ChecksumText(versions[kind].checksum);
        lastReadVersions[kind] = versions[kind];
    }
}

}  // namespace korvel
