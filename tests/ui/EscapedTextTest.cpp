// The one escaping of outside text for the log, and the message box's log line
// built around it.
#include "tests/support/CaseName.h"
#include "ui/EscapedText.h"
#include "ui/Toolkit.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;

// One table row: a name for the generated test, the raw input and the exact expected output.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

class EscapedTextCases : public ::testing::TestWithParam<EscapeCase> {};

// Per the table, printable ASCII from space to tilde passes through, except that backslash is
// doubled; the other bytes shown become \xHH with upper-case hex.
TEST_P(EscapedTextCases, WritesOnlyPrintableAscii)
{
    EXPECT_EQ(EscapedText(GetParam().text), GetParam().escaped);
}

// The ZeroByte input is built with an explicit length of 3, since a plain literal would end at the
// NUL. The last case shows why backslash doubles: text that already looks like an escape stays
// distinct from a real one.
INSTANTIATE_TEST_SUITE_P(Bytes, EscapedTextCases,
                         ::testing::Values(EscapeCase{"Version", "450F12", "450F12"}, EscapeCase{"Empty", "", ""},
                                           EscapeCase{"SpaceAndTilde", " ~", " ~"},
                                           EscapeCase{"Backslash", "a\\b", "a\\\\b"},
                                           EscapeCase{"LineBreaks", "\r\n", "\\x0D\\x0A"},
                                           EscapeCase{"ZeroByte", std::string("a\0b", 3), "a\\x00b"},
                                           EscapeCase{"TerminalEscape", "\x1b[2J", "\\x1B[2J"},
                                           EscapeCase{"Delete", "\x7f", "\\x7F"},
                                           EscapeCase{"HighBytes", "\x80\xc3\xa9\xff", "\\x80\\xC3\\xA9\\xFF"},
                                           EscapeCase{"EscapedLooksEscapedAgain", "\\x0A", "\\\\x0A"}),
                         CaseName());

// Here a line break is written as \n; the later tests show that other control bytes still get
// \xHH.
TEST(MessageLogLine, WritesLineBreaksAsBackslashN)
{
    EXPECT_EQ(MessageLogLine("Error", "Failed!\nThere is some error in the setting file."),
              "message: Error: Failed!\\nThere is some error in the setting file.");
}

// The text has already been through EscapedText, and MessageLogLine leaves its doubled backslash
// and \x0A as they are.
TEST(MessageLogLine, KeepsEscapedPrinterTextAsItIs)
{
    const std::string text = "DATA1(M) : " + EscapedText("\n\\") + " / 6CA8";
    EXPECT_EQ(MessageLogLine("Version Check", text), "message: Version Check: DATA1(M) : \\x0A\\\\ / 6CA8");
}

TEST(MessageLogLine, EscapesAnyOtherControlByte)
{
    // The literal is split after \x1b and \x7f so the following letters are not read as more hex
    // digits.
    EXPECT_EQ(MessageLogLine("Error",
                             "a\rb\x1b"
                             "c\x7f"),
              "message: Error: a\\x0Db\\x1Bc\\x7F");
}

}  // namespace
}  // namespace korvel
