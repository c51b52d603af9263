#pragma once
// A URL launcher for tests: records every link it is asked to open and answers `opens`.

#include "core/utils/platform/link_service.h"

#include <QList>
#include <QUrl>

struct FakeLauncher : UrlLauncher {
    bool opens = true;
    QList<QUrl> launched;
    [[nodiscard]] QCoro::Task<bool> launchUrl(const QUrl& url) override
    {
        launched << url;
        co_return opens;
    }
};
