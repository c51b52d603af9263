#include "core/utils/conversion/plural_words.h"

#include "core/config/localizations/app_localizations.h"

#include <cstdlib>

PluralForm pluralForm(qint64 n, bool russian)
{
    const qint64 abs = std::llabs(n);
    if (!russian)
        return abs == 1 ? PluralForm::one : PluralForm::many;
    const qint64 last = abs % 10;
    const qint64 lastTwo = abs % 100;
    if (last == 1 && lastTwo != 11)
        return PluralForm::one;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return PluralForm::few;
    return PluralForm::many;
}

QString dayWord(qint64 n, const AppLocalizations& texts)
{
    switch (pluralForm(n, texts.isRussian())) {
    case PluralForm::one:
        return texts.day_one();
    case PluralForm::few:
        return texts.day_few();
    case PluralForm::many:
        return texts.day_many();
    }
    return texts.day_many();
}
