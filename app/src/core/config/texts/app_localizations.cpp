/*
 * Picks the English or Russian message set for a locale and reads constant texts from the shared
 * table through that set's column(). Region plays no part in the choice: ru_RU and ru_KZ both
 * reduce to "ru".
 */
#include "core/config/texts/app_localizations.h"

#include "core/config/texts/current_language.h"
#include "foundation/core/app_error.h"

QString AppLocalizations::text(Msg message) const
{
    // Msg and kMessageTable expand the same macro list in the same order, so an enumerator's value
    // is its row index.
    const std::string_view t = column(kMessageTable[static_cast<size_t>(message)]);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

const AppLocalizations& AppLocalizations::of() { return CurrentLanguage::messages(); }

QString languageCodeOf(const QLocale& locale) { return QLocale::languageToCode(locale.language()); }

bool AppLocalizationsDelegate::isSupported(const QLocale& locale)
{
    const QString code = languageCodeOf(locale);
    return code == QLatin1String("en") || code == QLatin1String("ru");
}

const AppLocalizations& AppLocalizationsDelegate::load(const QLocale& locale) { return lookupAppLocalizations(locale); }

const AppLocalizations& lookupAppLocalizations(const QLocale& locale)
{
    // Both sets live until program exit, so callers may keep the returned reference and never own
    // it.
    static const AppLocalizationsEn en;
    static const AppLocalizationsRu ru;
    const QString code = languageCodeOf(locale);
    if (code == QLatin1String("en"))
        return en;
    if (code == QLatin1String("ru"))
        return ru;
    throw Exception(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\": the client has "
                                   "texts in English and Russian only")
                        .arg(locale.name()));
}
