#include "ui/Toolkit.h"

#include "platform/LogOutput.h"
#include "ui/EscapedText.h"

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

void Toolkit::ShowMessage(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                          MessageIcon icon)
{
    std::string line = MessageLogLine(caption, text);
    const bool windowGone = owner == MessageOwner::MainWindow && ModalRunEnded();
    if (windowGone) {
        // The user closed the window while a step was still running: the step
        // ends quietly rather than pop up a box for a window that is gone.
        line.replace(0, line.find(": ") + 2, "closed: not shown: ");
    }
    WriteLogLine(line);
    if (!windowGone) {
        ShowMessageBox(messageId, owner, caption, text, icon);
    }
}

}  // namespace korvel
