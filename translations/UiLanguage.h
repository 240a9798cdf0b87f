// The language of the texts a person reads, chosen from the environment as
// gettext chooses it. No Qt here, so that the rule is tested on its own.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace korvel {

// Returns the value of an environment variable, or null.
using EnvironmentLookup = std::function<const char*(const char*)>;

// One of available ("de", "ja"), or empty for English: LANGUAGE's list first,
// then the first set of LC_ALL, LC_MESSAGES and LANG; the C and POSIX locales
// are English whatever LANGUAGE says, and so is an English entry met first.
std::string ChooseUiLanguage(const EnvironmentLookup& lookup, std::span<const std::string_view> available);

// From the process's own environment.
std::string ChooseUiLanguage(std::span<const std::string_view> available);

}  // namespace korvel
