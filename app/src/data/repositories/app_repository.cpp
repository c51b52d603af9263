/*
 * Passes the mirror request to the API and keeps no copy.
 */
#include "data/repositories/app_repository.h"

#include "data/datasource/remote/app_api.h"

QCoro::Task<QStringList> AppRepository::getWebsiteMirrors()
{
    co_return co_await api_->getWebsiteMirrors();
}
