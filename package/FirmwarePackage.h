// The package's settings: which printer it talks to, what it installs for each
// data kind, from which printer firmware an update is allowed, and how long each
// step of a download may take. The values come from a PackageTable, the built-in
// one unless a test supplies another.
#pragma once

#include "package/PackageTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace korvel {

// Seconds added to every set's progress time base for the steps around the data.
inline constexpr std::int32_t kProgressBaseExtraSec = 3;

// The longest wait, limit or progress budget in milliseconds that the time
// arithmetic can carry: tick differences are 32-bit and a transfer's poll(2)
// takes a signed 32-bit time-out.
inline constexpr std::int64_t kMaxTimingMs = 0x7FFFFFFF;

inline constexpr std::int64_t kMsPerSecond = 1000;

// The settings give their times in seconds. LoadSettings has made sure that each
// fits kMaxTimingMs; a value outside 32 bits is held at the nearest end.
constexpr std::uint32_t SecondsToMs(std::int64_t seconds)
{
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(seconds * kMsPerSecond, 0, std::numeric_limits<std::uint32_t>::max()));
}

struct PackageSet {
    std::array<std::string, kKindCount> version;   // six characters, or empty: kind not carried
    std::array<std::string, kKindCount> checksum;  // four upper-case hex digits, or empty
    std::int32_t compatCount = 0;
    // Two texts per entry: printer DATA1 version, then DATA2 version or " ".
    std::vector<std::string> compatList;

    bool carriesKind(int kind) const { return !version.at(kind).empty(); }
};

// Appends the two texts of one compatibility entry. False when the entry falls
// into three or more pieces.
bool SplitCompatEntry(const std::string& entry, std::vector<std::string>& list);

class FirmwarePackage {
public:
    explicit FirmwarePackage(const PackageTable& table = BuiltInPackageTable());
    FirmwarePackage(const FirmwarePackage&) = delete;
    FirmwarePackage& operator=(const FirmwarePackage&) = delete;

    // Fills the settings from the table and validates them; a negative timing
    // value, or one whose milliseconds (alone or in a progress budget) exceed
    // kMaxTimingMs, fails. May be called again; each call rebuilds the lists
    // from empty.
    bool LoadSettings();

    std::string vendorIdText() const { return vendorIdText_; }
    std::string productIdText() const { return productIdText_; }
    std::string modelCodeText() const { return modelCodeText_; }
    // set is 1 or 2; kind is 0..3.
    std::string version(int set, int kind) const { return Set(set).version.at(kind); }
    std::string checksum(int set, int kind) const { return Set(set).checksum.at(kind); }
    std::vector<std::string> compatList(int set) const { return Set(set).compatList; }
    std::int32_t compatCount(int set) const { return Set(set).compatCount; }
    bool carriesKind(int set, int kind) const { return Set(set).carriesKind(kind); }

    bool skipSet2Match = false;

    std::int32_t enterModeWaitSec = 0;
    std::int32_t leaveModeWaitSec = 0;
    std::array<std::int32_t, kKindCount> prepareWaitSec{};
    std::array<std::int32_t, kKindCount> sendEstimateSec{};
    std::array<std::int32_t, kKindCount> sendTimeoutSec{};

private:
    const PackageSet& Set(int set) const { return sets_.at(set == 2 ? 1 : 0); }
    bool FillSet(int set);
    bool Validate();
    bool TimingFits() const;

    const PackageTable& table_;
    std::string vendorIdText_;
    std::string productIdText_;
    std::string modelCodeText_;
    std::array<PackageSet, 2> sets_;
};

}  // namespace korvel
