/*
 * Reads one stored flag, with no value when it is absent.
 */
#include "data/datasource/local/prefs/can_use_promocode_storage.h"

QCoro::Task<std::optional<bool>> CanUsePromocodeStorage::getCanUsePromocode()
{
    auto prefs = co_await preferences();
    co_return prefs->getBool(kCanUsePromocode);
}
