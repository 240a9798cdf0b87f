// The package settings: the built-in values, the splitting of compatibility
// entries and the validation of tables that break one rule at a time.
#include "package/FirmwarePackage.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvel {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;
using Texts = std::vector<std::string>;

// These are the six built-in set 1 entries, each split into its two texts and flattened in entry
// order into twelve texts. This matches a compatibility count of 6.
const Texts kBuiltInCompatList = {"450A16", "452B11", "450B11", "452B11", "450C12", "452B11",
                                  "450D11", "452C11", "450E11", "452C11", "450F12", "452C11"};

// A default-constructed package reports empty identifiers, no entries and no carried kind for
// either set until LoadSettings runs.
TEST(FirmwarePackage, StartsEmpty)
{
    const FirmwarePackage package;
    EXPECT_EQ(package.vendorIdText(), "");
    EXPECT_EQ(package.modelCodeText(), "");
    for (int set : {1, 2}) {
        EXPECT_EQ(package.compatCount(set), 0);
        EXPECT_TRUE(package.compatList(set).empty());
        for (int kind = 0; kind < kKindCount; ++kind) {
            EXPECT_FALSE(package.carriesKind(set, kind));
        }
    }
    EXPECT_FALSE(package.skipSet2Match);
}

TEST(FirmwarePackage, BuiltInSettingsLoadAndValidate)
{
    FirmwarePackage package;
    ASSERT_TRUE(package.LoadSettings());

    EXPECT_EQ(package.vendorIdText(), "1F0C");
    EXPECT_EQ(package.productIdText(), "52A7");
    EXPECT_EQ(package.modelCodeText(), "5F");

    // Kind 2 (DATA3) has neither version nor checksum, and it is reported as not carried.
    const Texts versions = {"450F12", "452C11", "", "454F11"};
    const Texts checksums = {"6CA8", "BEB3", "", "A789"};
    for (int kind = 0; kind < kKindCount; ++kind) {
        EXPECT_EQ(package.version(1, kind), versions[kind]);
        EXPECT_EQ(package.checksum(1, kind), checksums[kind]);
        // kind != 2 is true for DATA1, DATA2 and DATA4, the three kinds set 1 carries.
        EXPECT_EQ(package.carriesKind(1, kind), kind != 2);
        EXPECT_EQ(package.version(2, kind), "");
        EXPECT_EQ(package.checksum(2, kind), "");
        EXPECT_FALSE(package.carriesKind(2, kind));
    }
    EXPECT_EQ(package.compatCount(1), 6);
    EXPECT_EQ(package.compatList(1), kBuiltInCompatList);
    EXPECT_EQ(package.compatCount(2), 0);
    EXPECT_TRUE(package.compatList(2).empty());
    EXPECT_FALSE(package.skipSet2Match);

    EXPECT_EQ(package.enterModeWaitSec, 15);
    EXPECT_EQ(package.leaveModeWaitSec, 18);
    // Each per-kind array is indexed 0 to 3, for DATA1 to DATA4.
    EXPECT_EQ(package.prepareWaitSec, (std::array<std::int32_t, kKindCount>{8, 10, 10, 3}));
    EXPECT_EQ(package.sendEstimateSec, (std::array<std::int32_t, kKindCount>{7, 44, 45, 3}));
    EXPECT_EQ(package.sendTimeoutSec, (std::array<std::int32_t, kKindCount>{120, 180, 180, 120}));
}

// The second load must clear the lists before appending. Without that, set 1 would end up with
// twenty-four texts instead of twelve.
TEST(FirmwarePackage, LoadingTwiceRebuildsTheListsFromEmpty)
{
    FirmwarePackage package;
    ASSERT_TRUE(package.LoadSettings());
    ASSERT_TRUE(package.LoadSettings());
    EXPECT_EQ(package.compatList(1), kBuiltInCompatList);
    EXPECT_TRUE(package.compatList(2).empty());
}

// In this case type, entry is one compatibility entry, ok is the expected return, and appended
// holds the texts expected after the existing "earlier".
struct SplitCase {
    const char* name;
    std::string entry;
    bool ok;
    Texts appended;
};

class SplitCompatEntryCases : public ::testing::TestWithParam<SplitCase> {};

// The list starts non-empty to show two things: SplitCompatEntry appends without touching earlier
// texts, and a refused entry appends nothing.
TEST_P(SplitCompatEntryCases, AppendsTwoTextsOrRefuses)
{
    const SplitCase& c = GetParam();
    Texts list = {"earlier"};
    EXPECT_EQ(SplitCompatEntry(c.entry, list), c.ok);
    Texts expected = {"earlier"};
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    EXPECT_EQ(list, expected);
}

// A missing second text becomes a single space. A missing first text becomes a space only when the
// whole entry is empty; ",452C11" keeps an empty first text. An entry with two or more commas is
// refused.
INSTANTIATE_TEST_SUITE_P(Forms, SplitCompatEntryCases,
                         ::testing::Values(SplitCase{"TwoVersions", "450F12,452C11", true, {"450F12", "452C11"}},
                                           SplitCase{"NoComma", "450F12", true, {"450F12", " "}},
                                           SplitCase{"TrailingComma", "450F12,", true, {"450F12", " "}},
                                           SplitCase{"Empty", "", true, {" ", " "}},
                                           // Accepted here, refused by every validation rule on first texts.
                                           SplitCase{"NothingBeforeComma", ",452C11", true, {"", "452C11"}},
                                           SplitCase{"CommaAlone", ",", true, {"", " "}},
                                           SplitCase{"ThreeVersions", "450F12,452C11,454F11", false, {}},
                                           SplitCase{"TwoTrailingCommas", "450F12,,", false, {}}),
                         CaseName());

// Here change edits a copy of the built-in table, and LoadSettings then judges that copy.
struct ValidationCase {
    const char* name;
    bool valid;
    bool skipSet2Match;  // checked only for a valid table
    std::function<void(PackageTable&)> change;
};

class FirmwarePackageValidation : public ::testing::TestWithParam<ValidationCase> {};

// Each case starts from the built-in table, which is valid, so that exactly one rule is broken at
// a time.
TEST_P(FirmwarePackageValidation, JudgesTheChangedTable)
{
    PackageTable table = BuiltInPackageTable();
    GetParam().change(table);
    FirmwarePackage package(table);
    EXPECT_EQ(package.LoadSettings(), GetParam().valid);
    // skipSet2Match is compared only when the table is valid.
    if (GetParam().valid) {
        EXPECT_EQ(package.skipSet2Match, GetParam().skipSet2Match);
    }
}

// The tables are changed through the references these return, so table cannot be const.
// cppcheck-suppress constParameter
PackageTable::SetSource& Set1(PackageTable& table)
{
    // sets[0] is set 1; the next helper's sets[1] is set 2.
    return table.sets[0];
}
// cppcheck-suppress constParameter
PackageTable::SetSource& Set2(PackageTable& table)
{
    return table.sets[1];
}

// This gives set 2 a DATA1 version and checksum, which the set 2 entry rules turn on. A non-blank
// entry is refused without DATA1, and a blank entry is refused with it.
void GiveSet2Data1(PackageTable& table)
{
    Set2(table).version[0] = "460A10";
    Set2(table).checksum[0] = "1234";
}

// The longest timing value in whole seconds whose milliseconds fit.
constexpr std::int32_t kLongestSec = 2147483;

// Spreads a progress budget of `seconds` (the extra 3 s, each kind's
// preparation wait and estimate, and the leave wait) over the leave wait.
void SetUpgradeBudget(PackageTable& table, std::int32_t seconds)
{
    // The sum starts at the fixed 3 s and adds every kind's wait and estimate, carried or not.
    // With the built-in values that is 3 + 15 + 54 + 55 + 6 = 133, so a budget of 2147483 s sets
    // the leave wait to 2147350.
    std::int32_t others = 3;
    for (int kind = 0; kind < kKindCount; ++kind) {
        others += table.prepareWaitSec[kind] + table.sendEstimateSec[kind];
    }
    table.leaveModeWaitSec = seconds - others;
}

void SetSet2Entries(PackageTable& table, Texts entries)
{
    // The size is read before the move, because the moved-from vector's size would no longer be
    // the count.
    Set2(table).compatCount = static_cast<std::int32_t>(entries.size());
    Set2(table).entries = std::move(entries);
}

// The longest span is 2147483 s, since 2147483000 ms still fits in int32 and one second more does
// not. 4294968 s is 4294968000 ms, which is past 2^32 - 1. A leave wait of kLongestSec - 40 brings
// the budget to 133 + 2147443 = 2147576 s. A blank set 2 entry, or a count with no entries, is
// valid only while set 2 has no DATA1, and then skipSet2Match is set.
INSTANTIATE_TEST_SUITE_P(
    Rules, FirmwarePackageValidation,
    ::testing::Values(
        ValidationCase{"BuiltIn", true, false, [](PackageTable&) {}},
        // Identifiers.
        ValidationCase{"ShortVendorId", false, false, [](PackageTable& tbl) { tbl.vendorIdText = "1F0"; }},
        ValidationCase{"LongProductId", false, false, [](PackageTable& tbl) { tbl.productIdText = "52A70"; }},
        ValidationCase{"LongModelCode", false, false, [](PackageTable& tbl) { tbl.modelCodeText = "5F0"; }},
        // Set 1 versions and checksums.
        ValidationCase{"Set1Data1FiveCharacters", false, false,
                       [](PackageTable& tbl) { Set1(tbl).version[0] = "450F1"; }},
        ValidationCase{"Set1Data1Empty", false, false, [](PackageTable& tbl) { Set1(tbl).version[0] = ""; }},
        ValidationCase{"Set1OnlyData1", true, false, [](PackageTable& tbl) {
            // With only DATA1 carried, set 1 is still valid, and its compatibility entries are
            // unchanged.
            Set1(tbl).version = {"450F12", "", "", ""};
            Set1(tbl).checksum = {"6CA8", "", "", ""};
        }},
        ValidationCase{"Set1Data2ChecksumThreeDigits", false, false,
                       [](PackageTable& tbl) { Set1(tbl).checksum[1] = "BEB"; }},
        ValidationCase{"Set1Data4VersionSevenCharacters", false, false,
                       [](PackageTable& tbl) { Set1(tbl).version[3] = "454F110"; }},
        ValidationCase{"Set1UncarriedKindIgnoresItsChecksum", true, false,
                       [](PackageTable& tbl) { Set1(tbl).checksum[2] = "12"; }},
        ValidationCase{"Set1Data3WithoutChecksum", false, false,
                       [](PackageTable& tbl) { Set1(tbl).version[2] = "453A10"; }},
        // Set 1 compatibility entries.
        ValidationCase{"Set1EntryWithoutData2", true, false,
                       [](PackageTable& tbl) { Set1(tbl).entries[5] = "450F12"; }},
        ValidationCase{"Set1EntryShortData1", false, false,
                       [](PackageTable& tbl) { Set1(tbl).entries[0] = "450A1,452B11"; }},
        ValidationCase{"Set1EntryShortData2", false, false,
                       [](PackageTable& tbl) { Set1(tbl).entries[0] = "450A16,452B1"; }},
        ValidationCase{"Set1EntryNothingBeforeComma", false, false,
                       [](PackageTable& tbl) { Set1(tbl).entries[0] = ",452B11"; }},
        ValidationCase{"Set1EntryThreeVersions", false, false,
                       [](PackageTable& tbl) { Set1(tbl).entries[2] = "450C12,452B11,1"; }},
        ValidationCase{"Set1CountBeyondEntries", false, false, [](PackageTable& tbl) { Set1(tbl).compatCount = 7; }},
        ValidationCase{"Set1NoEntries", true, false, [](PackageTable& tbl) { Set1(tbl).compatCount = 0; }},
        // Set 2 compatibility entries and versions.
        ValidationCase{"Set2BlankEntryWithoutData1", true, true, [](PackageTable& tbl) { SetSet2Entries(tbl, {""}); }},
        ValidationCase{"Set2CountBeyondEntries", true, true, [](PackageTable& tbl) { Set2(tbl).compatCount = 1; }},
        ValidationCase{"Set2BlankEntryWithData1", false, false,
                       [](PackageTable& tbl) { GiveSet2Data1(tbl); SetSet2Entries(tbl, {""}); }},
        ValidationCase{"Set2EntryWithoutData1", false, false,
                       [](PackageTable& tbl) { SetSet2Entries(tbl, {"450F12,452C11"}); }},
        ValidationCase{"Set2EntryWithData1", true, false,
                       [](PackageTable& tbl) { GiveSet2Data1(tbl); SetSet2Entries(tbl, {"450F12,452C11", "450E11"}); }},
        ValidationCase{"Set2EntryShortData2", false, false,
                       [](PackageTable& tbl) { GiveSet2Data1(tbl); SetSet2Entries(tbl, {"450F12,452C1"}); }},
        ValidationCase{"Set2EntryNothingBeforeComma", false, false,
                       [](PackageTable& tbl) { SetSet2Entries(tbl, {",452C11"}); }},
        ValidationCase{"Set2EntryThreeVersions", false, false,
                       [](PackageTable& tbl) { SetSet2Entries(tbl, {"a,b,c"}); }},
        ValidationCase{"Set2Data1Short", false, false,
                       [](PackageTable& tbl) { GiveSet2Data1(tbl); Set2(tbl).version[0] = "460A1"; }},
        ValidationCase{"Set2Data1WithoutChecksum", false, false,
                       [](PackageTable& tbl) { GiveSet2Data1(tbl); Set2(tbl).checksum[0] = ""; }},
        ValidationCase{"Set2Data2WithoutData1", false, false,
                       [](PackageTable& tbl) { Set2(tbl).version[1] = "462A10"; Set2(tbl).checksum[1] = "ABCD"; }},
        ValidationCase{"Set2Data4ChecksumThreeDigits", false, false, [](PackageTable& tbl) {
            // DATA1 is given, so the only fault left is the three-digit DATA4 checksum.
            GiveSet2Data1(tbl);
            Set2(tbl).version[3] = "464A10";
            Set2(tbl).checksum[3] = "ABC";
        }},
        ValidationCase{"Set2Data1AndData4", true, false, [](PackageTable& tbl) {
            // With DATA1 present, set 2 may also carry DATA4 when it has a six-character version
            // and a four-character checksum.
            GiveSet2Data1(tbl);
            Set2(tbl).version[3] = "464A10";
            Set2(tbl).checksum[3] = "ABCD";
        }},
        // Timing values whose milliseconds the time arithmetic cannot carry:
        // beyond 2147483 s a transfer's time-out would wait for ever.
        ValidationCase{"SendTimeoutAtTheLongestSpan", true, false,
                       [](PackageTable& tbl) { tbl.sendTimeoutSec[1] = kLongestSec; }},
        ValidationCase{"SendTimeoutBeyondTheLongestSpan", false, false,
                       [](PackageTable& tbl) { tbl.sendTimeoutSec[1] = kLongestSec + 1; }},
        ValidationCase{"SendTimeoutBeyond32BitMilliseconds", false, false,
                       [](PackageTable& tbl) { tbl.sendTimeoutSec[3] = 4294968; }},
        ValidationCase{"SendTimeoutNegative", false, false, [](PackageTable& tbl) { tbl.sendTimeoutSec[0] = -1; }},
        ValidationCase{"SendTimeoutLargestInteger", false, false,
                       [](PackageTable& tbl) { tbl.sendTimeoutSec[2] = INT32_MAX; }},
        ValidationCase{"EnterWaitBeyondTheLongestSpan", false, false,
                       [](PackageTable& tbl) { tbl.enterModeWaitSec = kLongestSec + 1; }},
        ValidationCase{"EnterWaitNegative", false, false, [](PackageTable& tbl) { tbl.enterModeWaitSec = -15; }},
        ValidationCase{"LeaveWaitLargestInteger", false, false,
                       [](PackageTable& tbl) { tbl.leaveModeWaitSec = INT32_MAX; }},
        ValidationCase{"PrepareWaitSmallestInteger", false, false,
                       [](PackageTable& tbl) { tbl.prepareWaitSec[1] = INT32_MIN; }},
        ValidationCase{"EstimateBeyondTheLongestSpan", false, false,
                       [](PackageTable& tbl) { tbl.sendEstimateSec[0] = kLongestSec + 1; }},
        // Each value fits, but not the progress budget they add up to.
        ValidationCase{"ProgressBudgetAtTheLongestSpan", true, false,
                       [](PackageTable& tbl) { SetUpgradeBudget(tbl, kLongestSec); }},
        ValidationCase{"ProgressBudgetBeyondTheLongestSpan", false, false,
                       [](PackageTable& tbl) { SetUpgradeBudget(tbl, kLongestSec + 1); }},
        ValidationCase{"LeaveWaitPushesTheProgressBudgetOver", false, false,
                       [](PackageTable& tbl) { tbl.leaveModeWaitSec = kLongestSec - 40; }},
        ValidationCase{"UncarriedKindCountsInTheProgressBudget", false, false,
                       [](PackageTable& tbl) { tbl.prepareWaitSec[2] = kLongestSec - 10; }}),
    CaseName());

}  // namespace
}  // namespace korvel
