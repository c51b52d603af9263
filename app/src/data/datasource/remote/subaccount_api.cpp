/*
 * Lists, removes and adds the devices of an account and looks up a device's parent. The reads
 * return plain JSON objects or an optional id, while the two changes return nothing and report
 * failure only by throwing. No list is kept here, so after a change the caller must fetch it again
 * to see the result.
 */
#include "data/datasource/remote/subaccount_api.h"

#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/models/json_reader.h"

QCoro::Task<QList<QJsonObject>> SubaccountApi::getSubaccount(QString accountId)
{
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("subaccount"), accountId}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("subaccount_api getSubaccount"), withStatus(QStringLiteral("Failed to fetch Subaccount: ")));
    QList<QJsonObject> out;
    // Each element is converted to an object, but its fields are left unread.
    for (const QJsonValue& device : response.jsonArray())
        out << json::as<QJsonObject>(device, QStringLiteral("subaccount[]"));
    co_return out;
}

QCoro::Task<> SubaccountApi::deleteSubaccount(QString id)
{
    // The id is the only thing that selects what is removed; the request carries no account id
    // beside it.
    HttpRequest request = HttpRequest::del(apiUrl({QStringLiteral("subaccount"), id}));
    co_await dio_->request(*client_, std::move(request), QStringLiteral("subaccount_api deleteSubaccount"),
        withStatus(QStringLiteral("Unexpected error: ")));
}

QCoro::Task<> SubaccountApi::addSubaccount(QString parent, QString subAccount, QString deviceName)
{
    // The parent is the account that receives the device, and sub_account is the id of the device
    // being added.
    const QJsonObject body{{QStringLiteral("parent"), parent}, {QStringLiteral("sub_account"), subAccount},
        {QStringLiteral("device_name"), deviceName}};
    HttpRequest request =
        HttpRequest::post(apiUrl({QStringLiteral("subaccount"), QStringLiteral("add")})).withJson(body);
    co_await dio_->request(*client_, std::move(request), QStringLiteral("subaccount_api addSubaccount"),
        withStatus(QStringLiteral("Failed to add subaccount: ")));
}

QCoro::Task<std::optional<QString>> SubaccountApi::checkHasParentSubaccount(QString userId)
{
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("parent-info"), userId}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("subaccount_api checkHasParentSubaccount"), withStatus(QStringLiteral("Unexpected error: ")));
    // An answer without parent_mac is an ordinary result, none, and not a failure.
    co_return json::maybe<QString>(response.jsonObject(), "parent_mac");
}
