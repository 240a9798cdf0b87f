// The translations of one language for the life of a front end: the tool's own
// texts, built into the program, and Qt's for its standard buttons. Installed
// into the application when there is one; the command line has none and is
// served directly.
#pragma once

#include <QString>

#include <array>
#include <memory>
#include <string>
#include <string_view>

class QTranslator;

namespace korvel {

class Translations {
public:
    static constexpr std::array<std::string_view, 2> kLanguages{"de", "ja"};

    // Empty language: English, nothing is loaded.
    explicit Translations(const std::string& language);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language of the environment (UiLanguage.h).
    static std::unique_ptr<Translations> FromEnvironment();

    // The tool's own texts were found for the language.
    bool Loaded() const;
    const std::string& language() const { return language_; }

    // Null when no translation; the latest made wins.
    static const Translations* Active();
    QString Translate(const char* context, const char* source) const;

private:
    std::string language_;
    std::unique_ptr<QTranslator> own_;
    std::unique_ptr<QTranslator> qt_;
    const Translations* previous_ = nullptr;
    bool installed_ = false;
};

}  // namespace korvel
