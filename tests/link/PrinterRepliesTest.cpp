// Reading a version text out of its fixed field.
#include "link/PrinterReplies.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cstring>

namespace korvel {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;

// field is copied whole into DataVersion::text, with sizeof version.text as the length, so each
// case spells out all eight bytes.
struct TextCase {
    const char* name;
    char field[8];
    const char* expected;
};

class DataVersionTextTest : public ::testing::TestWithParam<TextCase> {};

// Text reads the 8-byte field up to its first zero byte, or all eight when there is none, as
// "NoZeroAtAll" shows; anything after the first zero is ignored.
TEST_P(DataVersionTextTest, EndsAtTheFirstZeroByteWithinTheField)
{
    DataVersion version;
    std::memcpy(version.text, GetParam().field, sizeof version.text);
    EXPECT_EQ(version.Text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, DataVersionTextTest,
                         ::testing::Values(TextCase{"SixCharacters", {'4', '5', '0', 'F', '1', '2', 0, 0}, "450F12"},
                                           TextCase{"Shorter", {'4', '5', 0, 0, 0, 0, 0, 0}, "45"},
                                           TextCase{"ZeroInside", {'4', 0, '0', 'F', '1', '2', 0, 0}, "4"},
                                           TextCase{"Empty", {0, 0, 0, 0, 0, 0, 0, 0}, ""},
                                           TextCase{
                                               "NoZeroAtAll", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, "ABCDEFGH"}),
                         CaseName());

TEST(DataVersionTest, NewEntryIsEmpty)
{
    // A default-constructed entry already has an empty text and a zero checksum.
    const DataVersion version;
    EXPECT_EQ(version.Text(), "");
    EXPECT_EQ(version.checksum, 0u);
}

}  // namespace
}  // namespace korvel
