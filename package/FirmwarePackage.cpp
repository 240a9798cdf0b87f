// Filling the package settings from their table and checking that they are
// consistent before anything relies on them.
#include "package/FirmwarePackage.h"

#include <cstddef>

namespace korvel {
namespace {

constexpr const char* kNoVersion = " ";  // an entry that names no printer version

bool HasLength(const std::string& text, std::size_t length)
{
    return text.size() == length;
}

bool IsVersionOrBlank(const std::string& text)
{
    return text == kNoVersion || HasLength(text, 6);
}

// A carried kind beyond DATA1 needs DATA1 as well, a full version and a checksum.
bool FurtherKindsValid(const PackageSet& set)
{
    for (int kind = 1; kind < kKindCount; ++kind) {
        if (!set.carriesKind(kind)) {
            continue;
        }
        if (!set.carriesKind(0) || !HasLength(set.version[kind], 6) || !HasLength(set.checksum[kind], 4)) {
            return false;
        }
    }
    return true;
}

bool FitsInMilliseconds(std::int64_t seconds)
{
    return seconds >= 0 && seconds <= kMaxTimingMs / kMsPerSecond;
}

bool SecondTextsValid(const std::vector<std::string>& list)
{
    for (std::size_t i = 1; i < list.size(); i += 2) {
        if (!IsVersionOrBlank(list[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool SplitCompatEntry(const std::string& entry, std::vector<std::string>& list)
{
    const std::size_t comma = entry.find(',');
    if (comma == std::string::npos) {
        list.push_back(entry.empty() ? kNoVersion : entry);
        list.push_back(kNoVersion);
        return true;
    }
    if (entry.find(',', comma + 1) != std::string::npos) {
        return false;
    }
    // Nothing before the comma stays empty here, which no validation rule accepts.
    list.push_back(entry.substr(0, comma));
    const std::string second = entry.substr(comma + 1);
    list.push_back(second.empty() ? kNoVersion : second);
    return true;
}

FirmwarePackage::FirmwarePackage(const PackageTable& table) : table_(table)
{}

bool FirmwarePackage::LoadSettings()
{
    vendorIdText_ = table_.vendorIdText;
    productIdText_ = table_.productIdText;
    modelCodeText_ = table_.modelCodeText;
    if (!FillSet(1) || !FillSet(2)) {
        return false;
    }
    enterModeWaitSec = table_.enterModeWaitSec;
    leaveModeWaitSec = table_.leaveModeWaitSec;
    prepareWaitSec = table_.prepareWaitSec;
    sendEstimateSec = table_.sendEstimateSec;
    sendTimeoutSec = table_.sendTimeoutSec;
    return Validate();
}

bool FirmwarePackage::FillSet(int set)
{
    const PackageTable::SetSource& source = table_.sets.at(set - 1);
    PackageSet& target = sets_.at(set - 1);
    target.version = source.version;
    target.checksum = source.checksum;
    target.compatCount = source.compatCount;
    target.compatList.clear();
    for (std::int32_t i = 0; i < target.compatCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const std::string entry = index < source.entries.size() ? source.entries[index] : std::string();
        if (!SplitCompatEntry(entry, target.compatList)) {
            return false;
        }
    }
    return true;
}

bool FirmwarePackage::Validate()
{
    const PackageSet& set1 = sets_[0];
    const PackageSet& set2 = sets_[1];
    bool valid = HasLength(vendorIdText_, 4) && HasLength(productIdText_, 4) && HasLength(modelCodeText_, 2);

    // Set 1 always carries DATA1.
    valid = valid && HasLength(set1.version[0], 6) && HasLength(set1.checksum[0], 4);
    valid = valid && FurtherKindsValid(set1);
    for (std::size_t i = 0; i < set1.compatList.size(); i += 2) {
        valid = valid && HasLength(set1.compatList[i], 6);
    }
    valid = valid && SecondTextsValid(set1.compatList);

    // A set-2 entry without a DATA1 version keeps the printer check away from set 2.
    skipSet2Match = false;
    for (std::size_t i = 0; i < set2.compatList.size(); i += 2) {
        const std::string& first = set2.compatList[i];
        if (first == kNoVersion) {
            skipSet2Match = true;
            valid = valid && !set2.carriesKind(0);
        } else {
            valid = valid && set2.carriesKind(0) && HasLength(first, 6);
        }
    }
    valid = valid && SecondTextsValid(set2.compatList);

    if (set2.carriesKind(0)) {
        valid = valid && HasLength(set2.version[0], 6) && HasLength(set2.checksum[0], 4);
    }
    valid = valid && FurtherKindsValid(set2);
    return valid && TimingFits();
}

bool FirmwarePackage::TimingFits() const
{
    bool fits = FitsInMilliseconds(enterModeWaitSec) && FitsInMilliseconds(leaveModeWaitSec);
    // The "Upgrade" window's budget: a set's progress base and the leave wait.
    // Summed over every kind, so that it fits whatever a set carries.
    std::int64_t upgradeBudgetSec = std::int64_t{kProgressBaseExtraSec} + leaveModeWaitSec;
    for (int kind = 0; kind < kKindCount; ++kind) {
        fits = fits && FitsInMilliseconds(prepareWaitSec[kind]) && FitsInMilliseconds(sendEstimateSec[kind])
               && FitsInMilliseconds(sendTimeoutSec[kind]);
        upgradeBudgetSec += std::int64_t{prepareWaitSec[kind]} + sendEstimateSec[kind];
    }
    return fits && FitsInMilliseconds(upgradeBudgetSec);
}

}  // namespace korvel
