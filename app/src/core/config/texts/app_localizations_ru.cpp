/*
 * Builds the Russian messages that carry arguments, keyed by the same period and promo-code names
 * as the English set, so a new name needs a row in both languages. The hash values are word forms
 * already inflected for the sentence around them, which is why the two traffic messages keep
 * separate period tables. Names that are not found are handled as in English: a generic period
 * word or an empty string.
 */
#include "core/config/texts/app_localizations.h"

#include <QHash>

QString AppLocalizationsRu::used_all_traffic_for_period(const QString& amount, const QString& period) const
{
    // "все" belongs to the amount branch because the general wording brings its own "весь", which
    // agrees with "трафик"; moving it into the shared sentence would double the word.
    const QString what = amount == QLatin1String("0") ? QStringLiteral("весь доступный трафик")
                                                      : QStringLiteral("все ") + amount + QStringLiteral("ГБ");
    // Each value includes its demonstrative, since that changes with gender: "этот месяц" but "эту
    // неделю". The fallback in the return statement has to carry one too.
    static const QHash<QString, QString> periods{{QStringLiteral("day"), QStringLiteral("этот день")},
                                                 {QStringLiteral("week"), QStringLiteral("эту неделю")},
                                                 {QStringLiteral("month"), QStringLiteral("этот месяц")},
                                                 {QStringLiteral("year"), QStringLiteral("этот год")}};
    // Amount "5" with period "week" gives "Вы использовали все 5ГБ за эту неделю." followed by a
    // line break.
    return QStringLiteral("Вы использовали ") + what + QStringLiteral(" за ")
           + periods.value(period, QStringLiteral("этот период")) + QStringLiteral(".\n");
}

QString AppLocalizationsRu::limited_traffic_version_with_gb_available(const QString& amount, const QString& period) const
{
    // Accusative forms without a demonstrative, to follow "в": amount "10" with "week" ends in
    // "10ГБ в неделю."
    static const QHash<QString, QString> periods{{QStringLiteral("day"), QStringLiteral("день")},
                                                 {QStringLiteral("week"), QStringLiteral("неделю")},
                                                 {QStringLiteral("month"), QStringLiteral("месяц")},
                                                 {QStringLiteral("year"), QStringLiteral("год")}};
    return QStringLiteral("Вам доступна бесплатная версия с лимитом трафика ") + amount + QStringLiteral("ГБ в ")
           + periods.value(period, QStringLiteral("период")) + QStringLiteral(".");
}

QString AppLocalizationsRu::promocode_apply_title(const QString& result, qint64 days) const
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("friendUsedPromocode"), QStringLiteral("Ваш друг активировал промокод")},
        {QStringLiteral("friendSubscribed"), QStringLiteral("Ваш друг оформил подписку")},
        {QStringLiteral("youUsedFriendPromocode"), QStringLiteral("Вы активировали промокод друга")},
        {QStringLiteral("errorCommon"), QStringLiteral("Вы ввели некорректный промокод")},
        {QStringLiteral("errorAlreadyAppliedRef"), QStringLiteral("Вы уже применяли реферальный код")},
        {QStringLiteral("errorAlreadyAppliedPromo"), QStringLiteral("Вы уже применяли промокод")},
    };
    // The product writes "дней" after every number, without plural forms.
    if (result == QLatin1String("youUsedGiftPromocode"))
        return QStringLiteral("Вы активировали подарочный промокод на ") + QString::number(days) + QStringLiteral(" дней");
    // Reached for every result except the gift one; value() returns an empty string when the name
    // has no row.
    return titles.value(result);
}

QString AppLocalizationsRu::promocode_apply_description(const QString& result) const
{
    // The 14 days are part of the texts here and in the English set, so a change to the bonus
    // length means editing both.
    static const QHash<QString, QString> descriptions{
        {QStringLiteral("friendUsedPromocode"), QStringLiteral("Теперь, когда он оформит подписку, вы оба получите 14 дней бесплатной подписки")},
        {QStringLiteral("friendSubscribed"), QStringLiteral("Вы оба получаете 14 дней бесплатной подписки")},
        {QStringLiteral("youUsedFriendPromocode"), QStringLiteral("Теперь, когда вы оформите подписку, вы с другом получите 14 дней бесплатной подписки")},
        {QStringLiteral("errorCommon"), QStringLiteral("Пожалуйста, проверьте правильность введенных символов и попробуйте еще раз. Убедитесь, что промокод активен и не истек.")},
        {QStringLiteral("errorAlreadyAppliedRef"), QStringLiteral("Реферальный код можно использовать только один раз!")},
        {QStringLiteral("errorAlreadyAppliedPromo"), QStringLiteral("Промокод можно использовать только один раз!")},
    };
    return descriptions.value(result);
}

QString AppLocalizationsRu::devices_connected(int n, int m) const
{
    // The noun stands before the numbers, so it keeps one form for every count: 1 and 5 give
    // "Подключено устройств 1 из 5".
    return QStringLiteral("Подключено устройств ") + QString::number(n) + QStringLiteral(" из ") + QString::number(m);
}
