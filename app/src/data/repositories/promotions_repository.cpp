/*
 * Both calls read the device id afresh from storage, log whether it exists and then ask the
 * backend, so a newly stored id counts from the next call on. The "accountId" label in the log
 * lines stands for that device id.
 */
#include "data/repositories/promotions_repository.h"

#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/promocode_api.h"
#include "foundation/logging/log_hub.h"

namespace {
// The device id is the anonymous user's only credential: the line tells only whether there is one.
QString shown(const std::optional<QString>& deviceId)
{
    return deviceId ? QStringLiteral("<set>") : QStringLiteral("null");
}
} // namespace

QCoro::Task<qint64> PromotionsRepository::applyPromoCode(QString promocode)
{
    const std::optional<QString> deviceId = co_await deviceInfoStorage_->getDeviceId();
    log_.debug(QStringLiteral("applyPromoCode accountId = ") + shown(deviceId));
    co_return co_await api_->verifyPromoCode(deviceId, std::move(promocode));
}

QCoro::Task<bool> PromotionsRepository::applyReferralCode(qint64 referralCode)
{
    const std::optional<QString> deviceId = co_await deviceInfoStorage_->getDeviceId();
    log_.debug(QStringLiteral("applyReferralCode accountId = ") + shown(deviceId));
    // Must come before the dereference below: verifyReferralCode gets the bare text, while
    // verifyPromoCode above accepts the optional as it is.
    if (!deviceId)
        co_return false;
    co_return co_await api_->verifyReferralCode(*deviceId, referralCode);
}
