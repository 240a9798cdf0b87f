#include "cli/views/ProgressText.h"

#include "cli/views/SafeText.h"

#include <algorithm>
#include <cstdio>

namespace korvel::cli {

std::string FormatDuration(std::uint32_t ms)
{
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
    std::string text = FormatDuration(progress.elapsedMs) + " elapsed";
    if (progress.remainingMs) {
        // Rounded up, as a countdown: "0:00 left" only at the end.
        const std::uint64_t left = std::uint64_t{*progress.remainingMs} + 999;
        text +=
            separator + FormatDuration(static_cast<std::uint32_t>(std::min<std::uint64_t>(left, UINT32_MAX))) + " left";
    }
    return text;
}

std::string Percent(int percent)
{
    char text[8];
    std::snprintf(text, sizeof text, "%3d%%", percent);
    return text;
}

}  // namespace

std::string ProgressBarLine(const ProgressSnapshot& progress, int width)
{
    const std::string caption = TerminalSafe(progress.caption);
    const std::string tail = " " + Percent(progress.percent) + "  " + Times(progress, "  ");
    constexpr int kMinBar = 10;
    const int room = width - static_cast<int>(caption.size() + tail.size()) - 3;  // " [" and "]"
    std::string line = caption;
    if (room >= kMinBar) {
        const int filled = room * progress.percent / 100;
        line += " [" + std::string(static_cast<std::size_t>(filled), '#')
                + std::string(static_cast<std::size_t>(room - filled), '.') + "]";
    }
    line += tail;
    if (width > 0 && line.size() > static_cast<std::size_t>(width)) {
        line.resize(static_cast<std::size_t>(width));
    }
    return line;
}

std::string ProgressPlainLine(const ProgressSnapshot& progress)
{
    return TerminalSafe(progress.caption) + " " + std::to_string(progress.percent) + "% (" + Times(progress, ", ")
           + ")";
}

}  // namespace korvel::cli
