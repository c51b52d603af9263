/*
 * Forwards each call to the storage and awaits it; the one decision made here is that a missing
 * first-run flag counts as true.
 */
#include "data/repositories/first_run_repository.h"

#include "data/datasource/local/prefs/is_first_run_storage.h"

QCoro::Task<> FirstRunRepository::saveIsFirstRun()
{
    co_await storage_->saveIsFirstRun();
}

QCoro::Task<bool> FirstRunRepository::getIsFirstRun()
{
    co_return (co_await storage_->getIsFirstRun()).value_or(true);
}

QCoro::Task<> FirstRunRepository::setFirstUseDate(QDateTime dateTime)
{
    co_await storage_->setFirstUseDate(std::move(dateTime));
}

QCoro::Task<std::optional<QDateTime>> FirstRunRepository::getFirstUseDate()
{
    co_return co_await storage_->getFirstUseDate();
}
