#pragma once
// The plural categories of the two languages (the CLDR rules for whole numbers): English has
// one (1) and other; Russian has one (1, 21, 31 … but not 11), few (2–4, 22–24 … but not
// 12–14) and many (the rest).

#include <QString>

enum class PluralForm { one, few, many, other };

inline PluralForm pluralForm(const QString& languageCode, long long n)
{
    if (n < 0)
        n = -n;
    if (languageCode == QLatin1String("ru")) {
        const long long last = n % 10;
        const long long lastTwo = n % 100;
        if (last == 1 && lastTwo != 11)
            return PluralForm::one;
        if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
            return PluralForm::few;
        return PluralForm::many;
    }
    return n == 1 ? PluralForm::one : PluralForm::other;
}
