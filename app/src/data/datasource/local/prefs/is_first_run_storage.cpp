/*
 * Keeps two independent values, a flag and a date, in the preference store; each read passes
 * absence on instead of choosing a default.
 */
#include "data/datasource/local/prefs/is_first_run_storage.h"

#include "core/utils/conversion/date_time_text.h"

QCoro::Task<> IsFirstRunStorage::saveIsFirstRun()
{
    auto prefs = co_await preferences();
    co_await prefs->setBool(kIsFirstRun, false);
}

// No value means that saveIsFirstRun has not stored anything yet; afterwards this gives false,
// since nothing here writes true.
QCoro::Task<std::optional<bool>> IsFirstRunStorage::getIsFirstRun()
{
    auto prefs = co_await preferences();
    co_return prefs->getBool(kIsFirstRun);
}

QCoro::Task<> IsFirstRunStorage::setFirstUseDate(QDateTime dateTime)
{
    auto prefs = co_await preferences();
    co_await prefs->setString(kFirstDate, toIsoLocalText(dateTime));
}

QCoro::Task<std::optional<QDateTime>> IsFirstRunStorage::getFirstUseDate()
{
    auto prefs = co_await preferences();
    const auto text = prefs->getString(kFirstDate);
    co_return text ? parseIsoDateTime(*text) : std::nullopt;
}
