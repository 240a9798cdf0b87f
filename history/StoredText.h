// Texts as the update history keeps them. A printer's texts may hold any
// bytes; the history keeps every one of them and stays valid JSON.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// Valid UTF-8 stays as it is (JSON escapes its control characters); every
// other byte becomes the four characters \xNN, and a backslash is doubled so
// that the two cannot be confused.
std::string StoredText(std::string_view text);

}  // namespace korvel
