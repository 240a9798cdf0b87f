// The main window's three columns of values (what the package installs, what
// the printer held before, what it holds after), checked a whole column at a
// time against what the recording toolkit shows.
#pragma once

#include "FakeToolkit.h"
#include "package/FirmwarePackage.h"
#include "ui/ControlIds.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace korvel::testing {

enum class Column { Package, Before, After };

// The version and the checksum shown for one data kind.
struct ShownRow {
    std::string version;
    std::string checksum;
};

// DATA1 to DATA4, top to bottom.
using ShownColumn = std::array<ShownRow, kKindCount>;

inline const ShownColumn kEmptyColumn{};

// Passes when every cell of the column shows what is expected; a failure names
// each cell that differs.
inline ::testing::AssertionResult ColumnShows(const FakeToolkit& toolkit, Column column, const ShownColumn& expected)
{
    struct Ids {
        const char* name;
        const std::array<int, kKindCount>& version;
        const std::array<int, kKindCount>& checksum;
    };
    const Ids ids = column == Column::Package  ? Ids{"Package", ctl::kPackageVersion, ctl::kPackageChecksum}
                    : column == Column::Before ? Ids{"Before", ctl::kBeforeVersion, ctl::kBeforeChecksum}
                                               : Ids{"After", ctl::kAfterVersion, ctl::kAfterChecksum};
    std::string differences;
    const auto compare = [&](int kind, const char* cell, int id, const std::string& want) {
        const std::string shown = toolkit.ControlText(id);
        if (shown != want) {
            differences += std::string("\n  ") + ids.name + " DATA" + std::to_string(kind + 1) + " " + cell
                           + " (control " + std::to_string(id) + ") shows \"" + shown + "\", expected \"" + want + "\"";
        }
    };
    for (int kind = 0; kind < kKindCount; ++kind) {
        const auto row = static_cast<std::size_t>(kind);
        compare(kind, "version", ids.version[row], expected[row].version);
        compare(kind, "checksum", ids.checksum[row], expected[row].checksum);
    }
    if (differences.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the " << ids.name << " column differs:" << differences;
}

}  // namespace korvel::testing
