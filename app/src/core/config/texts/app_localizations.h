#pragma once
// The message set of the client in English and Russian.
//
//   AppLocalizations::of().home()        the current language's text (the root element keeps
//                                        the current language; see current_language.h)
//   lookupAppLocalizations(QLocale("ru")) the set of one language
//
// Constant messages come from the table in app_localizations_table.h; the four messages with
// arguments are implemented per language. Code that needs to know the language of the set in
// hand asks isRussian() (the set is the Russian implementation).

#include "core/config/texts/app_localizations_table.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <string_view>

enum class Msg {
#define ZANTO_MSG_ENUM(key, en, ru) key,
    ZANTO_MESSAGES(ZANTO_MSG_ENUM)
#undef ZANTO_MSG_ENUM
};

struct MessageTexts {
    const char* key;
    std::string_view en; // UTF-8
    std::string_view ru; // UTF-8
};

// Sized explicitly: deducing the size from the initialisers folds over every row, which the
// compiler's nesting limit does not allow for a table this long.
#define ZANTO_MSG_COUNT(key, en, ru) +1
inline constexpr std::size_t kMessageCount = 0 ZANTO_MESSAGES(ZANTO_MSG_COUNT);
#undef ZANTO_MSG_COUNT

inline constexpr std::array<MessageTexts, kMessageCount> kMessageTable{{
#define ZANTO_MSG_ROW(key, en, ru) MessageTexts{#key, en, ru},
    ZANTO_MESSAGES(ZANTO_MSG_ROW)
#undef ZANTO_MSG_ROW
}};

namespace detail {
constexpr bool everyMessageHasBothTexts()
{
    for (const MessageTexts& m : kMessageTable)
        if (m.en.empty() || m.ru.empty())
            return false;
    return true;
}
} // namespace detail
static_assert(detail::everyMessageHasBothTexts(), "every message needs an English and a Russian text");

class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // "en" or "ru".
    virtual QString localeName() const = 0;
    bool isRussian() const { return localeName() == QLatin1String("ru"); }

    QString text(Msg message) const;

#define ZANTO_MSG_GETTER(key, en, ru) \
    QString key() const { return text(Msg::key); }
    ZANTO_MESSAGES(ZANTO_MSG_GETTER)
#undef ZANTO_MSG_GETTER

    // amount "0" names all available traffic; period "day", "week", "month", "year", else a
    // generic period. Ends with ".\n".
    virtual QString used_all_traffic_for_period(const QString& amount, const QString& period) const = 0;
    virtual QString limited_traffic_version_with_gb_available(const QString& amount, const QString& period) const = 0;
    // result: the name of the promo-code outcome; an unknown name gives "".
    virtual QString promocode_apply_title(const QString& result, qint64 days) const = 0;
    virtual QString promocode_apply_description(const QString& result) const = 0;
    // The devices line: n devices of the plan's m are connected.
    virtual QString devices_connected(int n, int m) const = 0;

    // The current language's set (see CurrentLanguage).
    static const AppLocalizations& of();

    // The window's supported locales, in order.
    static QStringList supportedLocales() { return {QStringLiteral("en"), QStringLiteral("ru")}; }

protected:
    virtual std::string_view column(const MessageTexts& row) const = 0;
};

class AppLocalizationsEn : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("en"); }
    QString used_all_traffic_for_period(const QString& amount, const QString& period) const override;
    QString limited_traffic_version_with_gb_available(const QString& amount, const QString& period) const override;
    QString promocode_apply_title(const QString& result, qint64 days) const override;
    QString promocode_apply_description(const QString& result) const override;
    QString devices_connected(int n, int m) const override;

protected:
    std::string_view column(const MessageTexts& row) const override { return row.en; }
};

class AppLocalizationsRu : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("ru"); }
    QString used_all_traffic_for_period(const QString& amount, const QString& period) const override;
    QString limited_traffic_version_with_gb_available(const QString& amount, const QString& period) const override;
    QString promocode_apply_title(const QString& result, qint64 days) const override;
    QString promocode_apply_description(const QString& result) const override;
    QString devices_connected(int n, int m) const override;

protected:
    std::string_view column(const MessageTexts& row) const override { return row.ru; }
};

// Answers the toolkit's questions about the message set: a locale is supported when its
// language is English or Russian (any region); load gives the set at once; never reloads.
class AppLocalizationsDelegate {
public:
    static bool isSupported(const QLocale& locale);
    static const AppLocalizations& load(const QLocale& locale);
    static constexpr bool shouldReload() { return false; }
};

// The set of the locale's language; throws Exception naming the locale for any other language.
const AppLocalizations& lookupAppLocalizations(const QLocale& locale);

// The ISO 639 code of a locale's language ("en", "ru", ...).
QString languageCodeOf(const QLocale& locale);
