// Progress and message texts for people: durations, the redrawn bar line of a
// terminal and the plain line of a log.
#pragma once

#include "cli/views/ConsoleView.h"

#include <cstdint>
#include <string>

namespace korvel::cli {

// "0:07", "1:36", "1:02:03".
std::string FormatDuration(std::uint32_t ms);

// "Upgrade [#######.............]  35%  0:34 elapsed  1:02 left", at most width
// characters; the bar gives way first when the line is narrow.
std::string ProgressBarLine(const ProgressSnapshot& progress, int width);

// "Upgrade 35% (0:34 elapsed, 1:02 left)".
std::string ProgressPlainLine(const ProgressSnapshot& progress);

// A progress window's caption as the run wrote it, in the reader's language.
std::string ShownProgressCaption(const std::string& caption);

}  // namespace korvel::cli
