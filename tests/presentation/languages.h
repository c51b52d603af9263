#pragma once
// The client's texts in English and in Russian, for tests that compare a widget's words with them.

#include "core/config/texts/app_localizations.h"

#include <QLocale>

inline const AppLocalizations& en() { return lookupAppLocalizations(QLocale(QStringLiteral("en"))); }
inline const AppLocalizations& ru() { return lookupAppLocalizations(QLocale(QStringLiteral("ru"))); }
