/*
 * Keeps device, account and fallback ids and some user fields in the preference store. Device and
 * account ids go through keptSecret on both save and read, which registers them with the log as
 * secrets. The methods for these two ids catch failures and log them, while those for the other
 * keys pass store failures on, apart from a TypeError on the fallback id. getUserId joins the two
 * by preferring the account id.
 */
#include "data/datasource/local/prefs/device_info_storage.h"

#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

// Returns the id unchanged so that a getter can register and return it in one expression; without
// a value nothing is registered.
std::optional<QString> DeviceInfoStorage::keptSecret(std::optional<QString> id)
{
    if (id)
        log_.addSecret(*id);
    return id;
}

void DeviceInfoStorage::logError(LogHub& log, const char* method, const std::exception_ptr& error)
{
    log.error(QStringLiteral("device_info_storage %1 error: %2").arg(QLatin1String(method), errorText(error)));
}

QCoro::Task<> DeviceInfoStorage::saveDeviceId(QString id)
{
    LogHub& log = log_; // the save may end after this storage is gone
    try {
        // Registered before the first wait, so the id is already a secret to the log if the save
        // fails and its error is logged.
        keptSecret(id);
        auto prefs = co_await preferences();
        co_await prefs->setString(kDeviceId, id);
    } catch (...) {
        logError(log, "saveDeviceId", std::current_exception());
    }
}

QCoro::Task<std::optional<QString>> DeviceInfoStorage::getDeviceId()
{
    try {
        auto prefs = co_await preferences();
        co_return keptSecret(prefs->getString(kDeviceId));
    } catch (...) {
        logError(log_, "getDeviceId", std::current_exception());
    }
    // A failed read looks to the caller like an id that was never stored; only the log tells them
    // apart.
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> DeviceInfoStorage::getDeviceIdShort()
{
    const auto id = co_await getDeviceId();
    if (!id)
        co_return std::nullopt;
    // An id of abc_123 gives abc, and one without an underscore comes back whole.
    co_return id->section(QLatin1Char('_'), 0, 0);
}

QCoro::Task<std::optional<QString>> DeviceInfoStorage::getFallbackId()
{
    // Outside the try, so a failure to get the store reaches the caller; only a TypeError from the
    // read below counts as no value.
    auto prefs = co_await preferences();
    try {
        co_return prefs->getString(kFallbackId);
    } catch (const TypeError&) {
    }
    co_return std::nullopt;
}

QCoro::Task<> DeviceInfoStorage::saveFallbackId(QString id)
{
    auto prefs = co_await preferences();
    co_await prefs->setString(kFallbackId, id);
}

QCoro::Task<> DeviceInfoStorage::saveAccountId(QString id)
{
    LogHub& log = log_; // the save may end after this storage is gone
    try {
        keptSecret(id);
        auto prefs = co_await preferences();
        co_await prefs->setString(kAccountId, id);
    } catch (...) {
        logError(log, "saveAccountId", std::current_exception());
    }
}

QCoro::Task<std::optional<QString>> DeviceInfoStorage::getAccountId()
{
    try {
        auto prefs = co_await preferences();
        co_return keptSecret(prefs->getString(kAccountId));
    } catch (...) {
        logError(log_, "getAccountId", std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<> DeviceInfoStorage::delAccountId()
{
    try {
        auto prefs = co_await preferences();
        // The removal goes on after this method completes and the helper logs its failure; the
        // handler below covers what fails before that.
        finishInBackground(prefs->remove(kAccountId), QStringLiteral("device_info_storage delAccountId"), &log_);
    } catch (...) {
        logError(log_, "delAccountId", std::current_exception());
    }
}

QCoro::Task<> DeviceInfoStorage::saveUserCountryCode(QString code)
{
    auto prefs = co_await preferences();
    co_await prefs->setString(kUserCountryCode, code);
}

QCoro::Task<QString> DeviceInfoStorage::getUserTelegram()
{
    auto prefs = co_await preferences();
    // An absent value reads as empty text, so callers cannot tell it from a stored empty one.
    co_return prefs->getString(kUserTelegram).value_or(QString());
}

QCoro::Task<QString> DeviceInfoStorage::getUserEmail()
{
    auto prefs = co_await preferences();
    co_return prefs->getString(kUserEmail).value_or(QString());
}

QCoro::Task<QString> DeviceInfoStorage::getUserId()
{
    // A stored account id wins even when it is empty. A failed read of it gives no value and so
    // also falls back to the device id; with neither, the result is empty text.
    if (auto account = co_await getAccountId())
        co_return *account;
    co_return (co_await getDeviceId()).value_or(QString());
}
