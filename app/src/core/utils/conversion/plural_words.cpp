/*
 * Picks the word for a number of days through pluralForm and the localized texts; daysCountText
 * builds on dayWord and upper-cases the whole by the locale's rules.
 */
#include "core/utils/conversion/plural_words.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/plural_rules.h"

#include <QLocale>

QString dayWord(qint64 n, const AppLocalizations& texts)
{
    switch (pluralForm(texts.localeName(), n)) {
    case PluralForm::one:
        return texts.day_one();
    case PluralForm::few:
        return texts.day_few();
    case PluralForm::many:
    case PluralForm::other:
        return texts.day_many();
    }
    // Reached only for a value that none of the cases names.
    return texts.day_many();
}

QString daysCountText(qint64 n, const AppLocalizations& texts)
{
    return QLocale(texts.localeName()).toUpper(QString::number(n) + QLatin1Char(' ') + dayWord(n, texts));
}
