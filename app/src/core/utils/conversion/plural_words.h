#pragma once
// Plural words of the two languages by the CLDR cardinal rules for whole numbers.
//   English: one for 1, other for every other count.
//   Russian: one for 1, 21, 31 … (not 11); few for 2–4, 22–24 … (not 12–14); many for the rest,
//   0 and 11–14 among them.
// dayWord(n, texts): the word for n days in the set's language ("DAY"/"DAYS",
// "день"/"дня"/"дней"), as stored (callers upper-case where they show capitals).

#include <QString>

class AppLocalizations;

enum class PluralForm { one, few, many };

PluralForm pluralForm(qint64 n, bool russian);
QString dayWord(qint64 n, const AppLocalizations& texts);
