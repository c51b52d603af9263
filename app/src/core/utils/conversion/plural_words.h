#pragma once
// dayWord(n, texts): the word for n days in the set's language by its plural rules
// (plural_rules.h): "DAY"/"DAYS", "день"/"дня"/"дней", as stored (callers upper-case where they
// show capitals).
// daysCountText(n, texts): "<n> <day word>" in capitals by the set's language ("3 DAYS", "3 ДНЯ").

#include <QString>

class AppLocalizations;

QString dayWord(qint64 n, const AppLocalizations& texts);
QString daysCountText(qint64 n, const AppLocalizations& texts);
