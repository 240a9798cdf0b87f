/*
 * Checks that TerminalSafe writes ESC, carriage return, DEL and the byte 0x9B as \xHH while
 * keeping newlines and plain text, and that OneLine joins lines with a space.
 */
#include "cli/views/SafeText.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel::cli {
namespace {

TEST(SafeText, BytesThatWouldSteerTheTerminalAreEscaped)
{
    EXPECT_EQ(TerminalSafe("450F12"), "450F12");
    EXPECT_EQ(TerminalSafe("a\x1b[2Jb\rc\n"), "a\\x1B[2Jb\\x0Dc\n");
    EXPECT_EQ(TerminalSafe(std::string("\x9b\x7f", 2)), "\\x9B\\x7F");
    EXPECT_EQ(OneLine("Loading DATA2(T)...\nDo not power off the printer."),
              "Loading DATA2(T)... Do not power off the printer.");
}

}  // namespace
}  // namespace korvel::cli
