// Text from outside the tool (anything the printer reports) as it may meet the
// log and the window: it can neither start a forged log line nor reach the
// terminal as a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// Printable ASCII stays as it is, a backslash becomes "\\" and every other byte
// "\xNN" (two upper-case hexadecimal digits). Six printable characters, such as
// a version "450F12", come out unchanged.
std::string EscapedText(std::string_view text);

}  // namespace korvel
