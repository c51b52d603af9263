/*
 * Maps LanguageApp values to language codes and back; a new language needs a branch in both
 * directions.
 */
#include "core/config/texts/language_app.h"

#include "core/config/texts/app_localizations.h"

QString languageCode(LanguageApp language)
{
    switch (language) {
    case LanguageApp::en: return QStringLiteral("en");
    case LanguageApp::ru: return QStringLiteral("ru");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QStringLiteral("en");
}

QString toString(LanguageApp language) { return QStringLiteral("LanguageApp.") + languageCode(language); }

std::optional<LanguageApp> parseLanguageApp(const QLocale& locale)
{
    const QString code = languageCodeOf(locale);
    if (code == QLatin1String("en"))
        return LanguageApp::en;
    if (code == QLatin1String("ru"))
        return LanguageApp::ru;
    return std::nullopt;
}
