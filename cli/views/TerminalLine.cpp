#include "cli/views/TerminalLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

// Last: it defines short macros ("columns", "lines") for the current terminal.
#include <term.h>

namespace korvel::cli {
namespace {

constexpr int kDefaultWidth = 80;

int CurrentWidth(int fd, int fallback)
{
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return fallback;
}

// A string capability of the terminal set up; empty when it has none.
std::string Capability(const char* name)
{
    const char* value = tigetstr(const_cast<char*>(name));
    // terminfo marks a capability that is not a string with (char*)-1.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return value != nullptr && value != reinterpret_cast<char*>(-1) ? std::string(value) : std::string();
}

}  // namespace

std::optional<TerminalLine> DescribeTerminal(int fd)
{
    if (isatty(fd) == 0) {
        return std::nullopt;
    }
    TerminalLine terminal;
    int fallbackWidth = kDefaultWidth;
    int status = 0;
    // A terminal that $TERM does not describe still gets a padded line.
    if (setupterm(nullptr, fd, &status) == 0) {
        terminal.clearToEnd = Capability("el");
        terminal.lineUp = Capability("cuu1");
        const int described = tigetnum(const_cast<char*>("cols"));
        if (described > 0) {
            fallbackWidth = described;
        }
        del_curterm(cur_term);
    }
    terminal.width = [fd, fallbackWidth] { return CurrentWidth(fd, fallbackWidth); };
    return terminal;
}

}  // namespace korvel::cli
