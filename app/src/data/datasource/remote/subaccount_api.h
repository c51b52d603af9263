#pragma once
// The devices of an account: listing, removing, adding a device that joined through the QR
// link, and asking whether a device already belongs to a parent account.

#include "data/datasource/remote/rest_messages.h"
#include "foundation/http/http_client.h"

#include <QJsonObject>
#include <QList>

#include <optional>

class DioService;

class SubaccountApi {
public:
    SubaccountApi(std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio)
        : client_(std::move(client)),
          dio_(std::move(dio))
    {
    }

    // One object per device of the account (read by the caller).
    [[nodiscard]] QCoro::Task<QList<QJsonObject>> getSubaccount(QString accountId);
    [[nodiscard]] QCoro::Task<> deleteSubaccount(QString id);
    [[nodiscard]] QCoro::Task<> addSubaccount(QString parent, QString subAccount, QString deviceName);
    // The parent account's id, or none.
    [[nodiscard]] QCoro::Task<std::optional<QString>> checkHasParentSubaccount(QString userId);

private:
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<DioService> dio_;
};
