#include "data/repositories/popup_repository.h"

#include "data/datasource/local/prefs/popup_storage.h"

QCoro::Task<bool> PopupRepository::getIsEndSubscriptionPopupShown()
{
    co_return co_await storage_->getIsEndSubscriptionPopupShown();
}

QCoro::Task<> PopupRepository::saveIsEndSubscriptionPopupShown(bool value)
{
    co_await storage_->saveIsEndSubscriptionPopupShown(value);
}

QCoro::Task<std::optional<QString>> PopupRepository::getExpiringSubscriptionShownDate()
{
    co_return co_await storage_->getExpiringSubscriptionShownDate();
}

QCoro::Task<> PopupRepository::saveExpiringSubscriptionShownDate(QString day)
{
    co_await storage_->saveExpiringSubscriptionShownDate(std::move(day));
}
