/*
 * Picks the interface language the way gettext does, from a lookup of environment variables that
 * tests can replace.
 */
#include "translations/UiLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace korvel {
namespace {

std::string_view NonEmpty(const char* value)
{
    return value == nullptr ? std::string_view{} : std::string_view(value);
}

// "de_AT.UTF-8@euro" -> "de"
std::string_view LanguageOf(std::string_view locale)
{
    return locale.substr(0, locale.find_first_of("_.@"));
}

}  // namespace

std::string ChooseUiLanguage(const EnvironmentLookup& lookup, std::span<const std::string_view> available)
{
    std::string_view messages;
    // The first of these that is set and non-empty decides; an empty value counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = NonEmpty(lookup(name));
        if (!messages.empty()) {
            break;
        }
    }
    const std::string_view base = LanguageOf(messages);
    // Unset, C or POSIX means English, and LANGUAGE is not read.
    if (base.empty() || base == "C" || base == "POSIX") {
        return {};
    }

    std::vector<std::string_view> candidates;
    std::string_view list = NonEmpty(lookup("LANGUAGE"));
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        candidates.push_back(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    // The locale from the variables is tried last, after LANGUAGE's entries.
    candidates.push_back(messages);

    for (const std::string_view candidate : candidates) {
        const std::string_view language = LanguageOf(candidate);
        // An English entry ends the search. For example, LANGUAGE="fr:en:de" gives English,
        // because fr is not available and en comes before de.
        if (language == "en") {
            return {};
        }
        if (std::find(available.begin(), available.end(), language) != available.end()) {
            return std::string(language);
        }
    }
    return {};
}

std::string ChooseUiLanguage(std::span<const std::string_view> available)
{
    return ChooseUiLanguage([](const char* name) { return std::getenv(name); }, available);
}

}  // namespace korvel
