#pragma once
// The application's languages, in the order the settings list shows them.

#include <QLocale>
#include <QString>

#include <optional>

enum class LanguageApp { en, ru };

// "LanguageApp." followed by the name.
QString toString(LanguageApp language);
QString languageCode(LanguageApp language);
// The value whose name equals the locale's language code; nothing for any other language.
std::optional<LanguageApp> parseLanguageApp(const QLocale& locale);
