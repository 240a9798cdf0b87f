// What a redrawn progress line needs of a terminal: its width and how to clear
// the rest of a line, from the terminal description (terminfo) of $TERM.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace korvel::cli {

struct TerminalLine {
    // Characters per line, asked anew each time so that a resized window fits.
    std::function<int()> width;
    // Empty when the terminal cannot clear to the end of a line: the line is
    // then padded with spaces instead.
    std::string clearToEnd;
    // Moves the cursor one line up; empty when the terminal cannot, and then
    // nothing is redrawn above the current line.
    std::string lineUp = {};
};

// Nothing when fd is not a terminal.
std::optional<TerminalLine> DescribeTerminal(int fd);

}  // namespace korvel::cli
