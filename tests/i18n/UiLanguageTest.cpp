// The language chosen from the environment, as gettext would choose it.
#include "translations/UiLanguage.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace korvel {
namespace {

// ChooseUiLanguage takes a lookup function instead of reading the process environment, so each
// case supplies its own variables without setting any.
TEST(UiLanguage, ChosenFromTheEnvironmentAsGettextDoes)
{
    constexpr std::array<std::string_view, 2> kAvailable{"de", "ja"};
    struct Case {
        std::map<std::string, std::string> environment;
        std::string language;
    };
    // Cases follow gettext's order: LC_ALL over LC_MESSAGES over LANG; C and POSIX give English;
    // LANGUAGE is a list tried in order, so "fr:de" gives de and "en:ja" gives English because en
    // comes first.
    const Case cases[] = {
        {{}, ""},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "POSIX"}}, ""},
        {{{"LANG", "en_GB.UTF-8"}}, ""},
        {{{"LANG", "fr_FR.UTF-8"}}, ""},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "de_AT@euro"}}, "de"},
        {{{"LANG", "ja_JP.UTF-8"}}, "ja"},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "ja"},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "de"},
        {{{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, ""},
        {{{"LANGUAGE", "ja:de"}, {"LANG", "de_DE.UTF-8"}}, "ja"},
        {{{"LANGUAGE", "fr:de"}, {"LANG", "en_US.UTF-8"}}, "de"},
        {{{"LANGUAGE", "en:ja"}, {"LANG", "ja_JP.UTF-8"}}, ""},
        // LANGUAGE counts only once a locale other than C is set.
        {{{"LANGUAGE", "de"}}, ""},
        {{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, ""},
    };
    for (const Case& c : cases) {
        const auto lookup = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            // Unset names give nullptr, as getenv does.
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        std::string described;
        // The case's variables, in the map's name order, are printed on failure to show which
        // environment went wrong.
        for (const auto& [name, value] : c.environment) {
            described.append(name).append("=").append(value).append(" ");
        }
        EXPECT_EQ(ChooseUiLanguage(lookup, kAvailable), c.language) << described;
    }
}

}  // namespace
}  // namespace korvel
