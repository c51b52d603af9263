#pragma once
// The website mirrors shown to users.

#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>

class AppApi;

class AppRepository {
public:
    explicit AppRepository(std::shared_ptr<AppApi> api) : api_(std::move(api)) {}

    // Empty when the answer has none.
    [[nodiscard]] QCoro::Task<QStringList> getWebsiteMirrors();

private:
    std::shared_ptr<AppApi> api_;
};
