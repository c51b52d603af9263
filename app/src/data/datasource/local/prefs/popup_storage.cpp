/*
 * Saves and reads whether or when popups were shown. Each method first awaits the preference store
 * and then touches a single key, so the pairs do not depend on one another. Reads of the flags
 * turn absence into false, while reads of the dates keep it as no value. Whether a popup is due is
 * not decided here.
 */
#include "data/datasource/local/prefs/popup_storage.h"

#include "core/utils/conversion/date_time_text.h"

QCoro::Task<> PopupStorage::saveIsEndSubscriptionPopupShown(bool value)
{
    auto prefs = co_await preferences();
    co_await prefs->setBool(kEndSubscriptionShown, value);
}

QCoro::Task<bool> PopupStorage::getIsEndSubscriptionPopupShown()
{
    auto prefs = co_await preferences();
    co_return prefs->getBool(kEndSubscriptionShown).value_or(false);
}

QCoro::Task<> PopupStorage::saveAfterAppUpdatePopupShown(bool value)
{
    auto prefs = co_await preferences();
    co_await prefs->setBool(kAfterUpdateShown, value);
}

QCoro::Task<bool> PopupStorage::getAfterAppUpdatePopupShown()
{
    auto prefs = co_await preferences();
    co_return prefs->getBool(kAfterUpdateShown).value_or(false);
}

// Takes no argument: once set, this flag cannot be put back through the class, unlike the other
// two, whose savers accept false.
QCoro::Task<> PopupStorage::saveNewUserPopupShown()
{
    auto prefs = co_await preferences();
    co_await prefs->setBool(kNewUserShown, true);
}

QCoro::Task<bool> PopupStorage::isNewUserPopupShown()
{
    auto prefs = co_await preferences();
    co_return prefs->getBool(kNewUserShown).value_or(false);
}

QCoro::Task<> PopupStorage::saveRatingPopupShownDate(QDateTime dateTime)
{
    auto prefs = co_await preferences();
    // The text has to stay in a form that parseIsoDateTime reads back in getRatingPopupShownDate,
    // so the two conversions change together.
    co_await prefs->setString(kRatingShownDate, toIsoLocalText(dateTime));
}

QCoro::Task<std::optional<QDateTime>> PopupStorage::getRatingPopupShownDate()
{
    auto prefs = co_await preferences();
    const auto text = prefs->getString(kRatingShownDate);
    co_return text ? parseIsoDateTime(*text) : std::nullopt;
}

// The day is stored as the caller formatted it, without parsing, so comparing it with a later day
// works only when both use the same format.
QCoro::Task<> PopupStorage::saveExpiringSubscriptionShownDate(QString day)
{
    auto prefs = co_await preferences();
    co_await prefs->setString(kExpiringShownDay, day);
}

QCoro::Task<std::optional<QString>> PopupStorage::getExpiringSubscriptionShownDate()
{
    auto prefs = co_await preferences();
    co_return prefs->getString(kExpiringShownDay);
}

// The number is stored without conversion: 1700000000 written here comes back from
// getRecommendPopupShownDate as 1700000000.
QCoro::Task<> PopupStorage::saveRecommendPopupShownDate(qint64 seconds)
{
    auto prefs = co_await preferences();
    co_await prefs->setInt(kRecommendShownDate, seconds);
}

QCoro::Task<std::optional<qint64>> PopupStorage::getRecommendPopupShownDate()
{
    auto prefs = co_await preferences();
    co_return prefs->getInt(kRecommendShownDate);
}

QCoro::Task<> PopupStorage::saveCountingGigabytesPopupShownDate(qint64 seconds)
{
    auto prefs = co_await preferences();
    co_await prefs->setInt(kCountingGigabytesShownDate, seconds);
}

QCoro::Task<std::optional<qint64>> PopupStorage::getCountingGigabytesPopupShownDate()
{
    auto prefs = co_await preferences();
    co_return prefs->getInt(kCountingGigabytesShownDate);
}

QCoro::Task<> PopupStorage::saveAuthPopupShownDate(qint64 seconds)
{
    auto prefs = co_await preferences();
    co_await prefs->setInt(kAuthShownDate, seconds);
}

// A stored 0 comes back as a value of 0, so presence, not a non-zero number, tells that a time was
// saved.
QCoro::Task<std::optional<qint64>> PopupStorage::getAuthPopupShownDate()
{
    auto prefs = co_await preferences();
    co_return prefs->getInt(kAuthShownDate);
}
