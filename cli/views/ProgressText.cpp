/*
 * Builds the progress texts people read from a snapshot. Times joins elapsed and, when known,
 * remaining durations; ProgressBarLine fits caption, bar, percent and times into a terminal width
 * by display columns, and ProgressPlainLine writes the same facts as one log line. Captions are
 * escaped, then translated.
 */
#include "cli/views/ProgressText.h"

#include "cli/views/SafeText.h"
#include "translations/ShownText.h"
#include "ui/TranslateNoop.h"

#include <algorithm>
#include <cstdio>

namespace korvel::cli {

std::string FormatDuration(std::uint32_t ms)
{
    // Cut to whole seconds: 1999 ms is "0:01"; 3723000 ms is 3723 s, "1:02:03".
    const std::uint32_t seconds = ms / 1000;
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
    }
    return text;
}

namespace {

std::string Times(const ProgressSnapshot& progress, const char* separator)
{
    std::string text =
        ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "%1 elapsed"), FormatDuration(progress.elapsedMs));
    if (progress.remainingMs) {
        // Rounded up, as a countdown: "0:00 left" only at the end.
        const std::uint64_t left = std::uint64_t{*progress.remainingMs} + 999;
        text += separator
                + ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "%1 left"),
                            FormatDuration(static_cast<std::uint32_t>(std::min<std::uint64_t>(left, UINT32_MAX))));
    }
    return text;
}

std::string Percent(int percent)
{
    char text[8];
    // Padded to three characters, so 5 shows "  5%" and the column stays put.
    std::snprintf(text, sizeof text, "%3d%%", percent);
    return text;
}

}  // namespace

std::string ProgressBarLine(const ProgressSnapshot& progress, int width)
{
    const std::string caption = ShownProgressCaption(progress.caption);
    const std::string tail = " " + Percent(progress.percent) + "  " + Times(progress, "  ");
    constexpr int kMinBar = 10;
    // The columns left for the bar itself: width 80, caption 7 and tail 30 wide leave 80 − 37 − 3
    // = 40.
    const int room = width - static_cast<int>(DisplayWidth(caption) + DisplayWidth(tail)) - 3;  // " [" and "]"
    std::string line = caption;
    // With fewer than 10 columns the bar is left out and only caption and tail remain.
    if (room >= kMinBar) {
        // Room 40 at 35% gives 14 '#' and 26 '.'.
        const int filled = room * progress.percent / 100;
        line += " [" + std::string(static_cast<std::size_t>(filled), '#')
                + std::string(static_cast<std::size_t>(room - filled), '.') + "]";
    }
    line += tail;
    // A width of zero or less means no limit; otherwise the line is cut from its end by display
    // columns, tail included.
    if (width > 0 && DisplayWidth(line) > static_cast<std::size_t>(width)) {
        line = FitDisplayWidth(line, static_cast<std::size_t>(width));
    }
    return line;
}

std::string ShownProgressCaption(const std::string& caption)
{
    // Escaped first, as the English was written.
    return ShownText(trctx::kStringTable, TerminalSafe(caption));
}

std::string ProgressPlainLine(const ProgressSnapshot& progress)
{
    return ShownProgressCaption(progress.caption) + " " + std::to_string(progress.percent) + "% ("
           + Times(progress, ", ") + ")";
}

}  // namespace korvel::cli
