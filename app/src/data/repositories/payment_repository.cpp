#include "data/repositories/payment_repository.h"

#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/payment_api.h"

QCoro::Task<> PaymentRepository::cancelSubscription()
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_await api_->cancelSubscription(userId);
}
