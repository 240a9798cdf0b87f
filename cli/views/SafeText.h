// Texts from outside the program (the printer's, a library's, the history's)
// as the console may print them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace korvel::cli {

// The lines of a text joined by spaces.
std::string OneLine(const std::string& text);
// Bytes that would move the cursor or start a terminal sequence become \xNN;
// line breaks stay.
std::string TerminalSafe(const std::string& text);
// The same, but whole UTF-8 characters from U+00A0 on stay: for a text of
// this program in the reader's language that came through a pipe.
std::string TerminalSafeUtf8(const std::string& text);

// Columns a UTF-8 text takes on a terminal: East Asian wide characters two.
std::size_t DisplayWidth(std::string_view text);
// The longest start of a UTF-8 text that takes at most columns, whole characters only.
std::string FitDisplayWidth(const std::string& text, std::size_t columns);
// english in the reader's language, with "%1" replaced by argument when given.
std::string ShownLine(const char* english, const std::string& argument = {});
// english in the reader's language, with "%1", "%2", ... replaced by the arguments
// in order: a translation may place them differently.
std::string ShownLine(const char* english, std::initializer_list<std::string> arguments);
// A workflow message as the run wrote it, as one line in the reader's language:
// "Caption: text", safe for a terminal.
std::string ShownMessageLine(const std::string& caption, const std::string& text);

}  // namespace korvel::cli
