#include "ui/Toolkit.h"

#include "platform/LogOutput.h"

namespace korvel {

std::string MessageLogLine(const std::string& caption, const std::string& text)
{
    std::string line = "message: " + caption + ": ";
    for (const char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else {
            line += c;
        }
    }
    return line;
}

void Toolkit::ShowMessage(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                          MessageIcon icon)
{
    WriteLogLine(MessageLogLine(caption, text));
    ShowMessageBox(messageId, owner, caption, text, icon);
}

}  // namespace korvel
