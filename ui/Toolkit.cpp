#include "ui/Toolkit.h"

#include "ui/EscapedText.h"

#include <cstdio>

namespace korvel {

std::string MessageLogLine(const std::string& caption, const std::string& text)
{
    std::string line = "message: " + caption + ": ";
    for (const char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\\') {
            // Kept: printer text inside a message arrives escaped already.
            line += c;
        } else {
            // Any other control byte would end the line or reach the terminal.
            line += EscapedText(std::string_view(&c, 1));
        }
    }
    return line;
}

void Toolkit::ShowMessage(MessageOwner owner, const std::string& caption, const std::string& text,
                          MessageIcon icon)
{
    std::fprintf(stderr, "%s\n", MessageLogLine(caption, text).c_str());
    std::fflush(stderr);
    ShowMessageBox(owner, caption, text, icon);
}

}  // namespace korvel
