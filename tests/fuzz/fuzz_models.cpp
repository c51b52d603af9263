// REST answers into their models: the bytes are decoded as the HTTP client decodes a JSON body,
// then every object in the answer (up to a few hundred) is read by every model's fromJson; a model
// whose JSON form is meant to be read back must give the same value from it.
#include "fuzz_support.h"

#include "data/models/app_exception_model.h"
#include "data/models/captcha_data_model.h"
#include "data/models/chat_message_model.h"
#include "data/models/config_model.h"
#include "data/models/default_dns_model.h"
#include "data/models/device_model.h"
#include "data/models/dns_info_model.h"
#include "data/models/domain_exception_model.h"
#include "data/models/faq_model.h"
#include "data/models/notification_model.h"
#include "data/models/quests_info_model.h"
#include "data/models/quests_item_model.h"
#include "data/models/quests_prize_model.h"
#include "data/models/server_model.h"
#include "data/models/service_exception_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/traffic_info_model.h"
#include "data/models/update_app_info.h"
#include "data/models/whitelist_package_model.h"
#include "foundation/http/http_response.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

template <typename M>
void read(const QJsonObject& o)
{
    fuzz::refusedOrDone([&] { (void)M::fromJson(o); });
}

// fromJson(toJson(m)) gives m back, compared through toJson.
template <typename M>
void roundTrip(const QJsonObject& o, const char* name)
{
    QJsonObject once;
    if (!fuzz::refusedOrDone([&] { once = M::fromJson(o).toJson(); }))
        return;
    QJsonObject twice;
    fuzz::require(fuzz::refusedOrDone([&] { twice = M::fromJson(once).toJson(); }), name);
    fuzz::require(once == twice, name);
}

// The same for a model stored as JSON text.
template <typename M>
void roundTripText(const QJsonObject& o, const char* name)
{
    QString once;
    if (!fuzz::refusedOrDone([&] { once = M::fromJson(o).toJsonString(); }))
        return;
    const QJsonObject back = QJsonDocument::fromJson(once.toUtf8()).object();
    QString twice;
    fuzz::require(fuzz::refusedOrDone([&] { twice = M::fromJson(back).toJsonString(); }), name);
    fuzz::require(once == twice, name);
}

void readEveryModel(const QJsonObject& o)
{
    roundTrip<AppExceptionModel>(o, "AppExceptionModel read back from its JSON form");
    read<CaptchaDataModel>(o);
    read<ChatMessageModel>(o);
    read<ChatResponseModel>(o);
    roundTrip<ConfigModel>(o, "ConfigModel read back from its JSON form");
    roundTrip<DefaultDnsModel>(o, "DefaultDnsModel read back from its JSON form");
    read<DeviceModel>(o);
    roundTripText<DnsInfoModel>(o, "DnsInfoModel read back from its JSON form");
    read<DomainExceptionModel>(o); // its JSON form writes the domain under "name": not read back
    read<FAQModel>(o);
    roundTrip<NotificationModel>(o, "NotificationModel read back from its JSON form");
    roundTripText<QuestsInfoModel>(o, "QuestsInfoModel read back from its JSON form");
    read<QuestsItemModel>(o);
    read<QuestsPrizeModel>(o);
    roundTrip<ServerModel>(o, "ServerModel read back from its JSON form");
    read<ServiceExceptionModel>(o); // its JSON form writes the list under "domains": not read back
    read<SubscriptionInfoModel>(o);
    roundTrip<SubscriptionPlanModel>(o, "SubscriptionPlanModel read back from its JSON form");
    read<TrafficInfoModel>(o);
    read<UpdateAppInfo>(o);
    read<WhitelistPackageModel>(o);
}

} // namespace

void fuzz::initialize() { fuzz::startApplication(); }

int fuzz::testOne(const uint8_t* data, size_t size)
{
    const HttpBody body = HttpBody::decode("application/json", fuzz::bytes(data, size));
    if (body.kind != HttpBody::Kind::json)
        return 0;
    // Every object of the answer, outermost first, without recursion.
    QList<QJsonValue> pending{body.json};
    for (int visited = 0; !pending.isEmpty() && visited < 300;) {
        const QJsonValue v = pending.takeFirst();
        if (v.isObject()) {
            ++visited;
            const QJsonObject o = v.toObject();
            readEveryModel(o);
            for (const QJsonValue& member : o)
                if (pending.size() < 1000)
                    pending << member;
        } else if (v.isArray()) {
            for (const QJsonValue& element : v.toArray())
                if (pending.size() < 1000)
                    pending << element;
        }
    }
    return 0;
}
