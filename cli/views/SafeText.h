// Texts from outside the program (the printer's, a library's, the history's)
// as the console may print them.
#pragma once

#include <string>

namespace korvel::cli {

// The lines of a text joined by spaces.
std::string OneLine(const std::string& text);
// Bytes that would move the cursor or start a terminal sequence become \xNN;
// line breaks stay.
std::string TerminalSafe(const std::string& text);

}  // namespace korvel::cli
