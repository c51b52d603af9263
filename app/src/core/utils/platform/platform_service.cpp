#include "core/utils/platform/platform_service.h"

#include "foundation/locator/service_locator.h"
#include "foundation/router/popup_host.h"

QCoro::Task<QVariant> PlatformService::openPopup(QWidget* content, PopupOptions options)
{
    co_return co_await ::openPopup(sl.get<PopupHost>(), content, std::move(options));
}
