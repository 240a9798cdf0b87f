// The texts a person reads, in the chosen language. Everything else (log
// lines, JSON events, the history) keeps the English source text, so these are
// called only where a text reaches a window or the command line's human output.
#pragma once

#include <string>

namespace korvel {

// Translation contexts: where a text is shown, as lupdate files it.
namespace trctx {
inline constexpr const char* kStringTable = "StringTable";
inline constexpr const char* kMessageBox = "MessageBox";
inline constexpr const char* kMainWindow = "MainWindow";
inline constexpr const char* kAboutBox = "AboutBox";
inline constexpr const char* kProgressWindow = "ProgressWindow";
inline constexpr const char* kCommandLine = "CommandLine";
inline constexpr const char* kDialogFont = "DialogFont";
}  // namespace trctx

// english translated in context, or unchanged when there is no translation.
std::string ShownText(const char* context, const std::string& english);

// A message or progress text as the workflow composes it from string-table
// texts: a main text, advice lines, printer values in its %s and %04X. Each
// piece is translated and the values put back in order. A message outside the
// table is translated whole; one made of anything else stays English as a
// whole rather than half translated.
std::string ShownMessage(const std::string& english);

// The context of a dialog template's own texts.
const char* TemplateContext(int templateId);

}  // namespace korvel
