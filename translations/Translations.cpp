/*
 * Loads one language's translators for the tool's own texts from the built-in resources and Qt's
 * button texts from Qt's install. It installs them into the application when one exists and makes
 * itself the active translation, keeping the one it replaced so the destructor can restore it.
 */
#include "translations/Translations.h"

#include "translations/UiLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korvel {
namespace {

const Translations* gActive = nullptr;

}  // namespace

Translations::Translations(const std::string& language) : language_(language)
{
    if (language_.empty()) {
        return;
    }
    const QString name = QString::fromStdString(language_);
    own_ = std::make_unique<QTranslator>();
    // If the tool's own file is missing, the object stays inert: Loaded is false and Active is
    // left unchanged.
    if (!own_->load(QStringLiteral(":/korvel/i18n/korvel_") + name + QStringLiteral(".qm"))) {
        own_.reset();
        return;
    }
    // Qt's standard buttons (OK in a message box); missing is no failure.
    qt_ = std::make_unique<QTranslator>();
    if (!qt_->load(QStringLiteral("qtbase_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qt_.reset();
    }
    if (QCoreApplication::instance() != nullptr) {
        for (QTranslator* translator : {own_.get(), qt_.get()}) {
            if (translator != nullptr) {
                QCoreApplication::installTranslator(translator);
            }
        }
        installed_ = true;
    }
    // The destructor restores previous only while this object is still the active one.
    previous_ = gActive;
    gActive = this;
}

Translations::~Translations()
{
    if (gActive == this) {
        gActive = previous_;
    }
    if (installed_ && QCoreApplication::instance() != nullptr) {
        for (QTranslator* translator : {own_.get(), qt_.get()}) {
            if (translator != nullptr) {
                QCoreApplication::removeTranslator(translator);
            }
        }
    }
}

std::unique_ptr<Translations> Translations::FromEnvironment()
{
    return std::make_unique<Translations>(ChooseUiLanguage(kLanguages));
}

bool Translations::Loaded() const
{
    return own_ != nullptr;
}

const Translations* Translations::Active()
{
    return gActive;
}

QString Translations::Translate(const char* context, const char* source) const
{
    for (const QTranslator* translator : {own_.get(), qt_.get()}) {
        if (translator == nullptr) {
            continue;
        }
        QString text = translator->translate(context, source);
        if (!text.isEmpty()) {
            return text;
        }
    }
    // When no translator has the text, the English source is returned.
    return QString::fromUtf8(source);
}

}  // namespace korvel
