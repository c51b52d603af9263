/*
 * Fetches the website mirrors, stores the chosen link in ApiConstant and publishes it as the
 * cubit's state.
 */
#include "presentation/bloc/app/app_cubit.h"

#include "core/utils/constant/api_constant.h"
#include "data/repositories/app_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"

#include <QPointer>

AppCubit::AppCubit(LogHub& log, std::shared_ptr<AppRepository> repository)
    : Cubit(AppState{}), log_(log), repository_(std::move(repository))
{
}

QCoro::Task<> AppCubit::getWebsiteMirror()
{
    QPointer<AppCubit> self(this);
    try {
        const QStringList mirrors = co_await repository_->getWebsiteMirrors();
        ApiConstant::setWebUrl(mirrors.isEmpty() ? ApiConstant::downloadAppLink() : mirrors.first());
    } catch (...) {
        ApiConstant::setWebUrl(ApiConstant::downloadAppLink());
        log_.error(QStringLiteral("app_cubit getWebsiteMirror error: ") + errorText(std::current_exception()));
    }
    // The link is read back from ApiConstant, so success, an empty list and a failure share this
    // emit. A cubit closed during the request emits nothing, though the link is already stored.
    if (self && !isClosed())
        emit(AppState{ApiConstant::webUrl()});
}
