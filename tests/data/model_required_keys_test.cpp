// Every parser gives a whole record or a TypeError: a required key that is missing, null or of
// another type fails the parse; optional keys with a wrong type fail too.

#include "model_test_util.h"

#include "foundation/core/app_error.h"

#include "data/models/app_exception_model.h"
#include "data/models/captcha_data_model.h"
#include "data/models/config_model.h"
#include "data/models/default_dns_model.h"
#include "data/models/device_model.h"
#include "data/models/dns_info_model.h"
#include "data/models/domain_exception_model.h"
#include "data/models/faq_model.h"
#include "data/models/notification_model.h"
#include "data/models/quests_info_model.h"
#include "data/models/quests_prize_model.h"
#include "data/models/server_model.h"
#include "data/models/service_exception_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/traffic_info_model.h"
#include "data/models/update_app_info.h"
#include "data/models/whitelist_package_model.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the parser table. The parse function hides the model type, so that records of
// unrelated classes can share a single list.
struct ParserCase {
    const char* name;
    std::function<void(const QJsonObject&)> parse;
    // This text must parse as it stands, because the test makes each bad record by changing one
    // key of it.
    const char* full;
    // Each of these keys is tried missing, null and with a wrong type. The list may be empty, as
    // it is for a record whose keys are all optional.
    QStringList required;
    // Keys of the record, with a value of the wrong type for each.
    QList<std::pair<QString, QJsonValue>> wrongTypes;
};

template <typename M>
std::function<void(const QJsonObject&)> parser()
{
    // The parsed record is thrown away; the test looks only at whether parsing threw.
    return [](const QJsonObject& o) { (void)M::fromJson(o); };
}

const char* kServer = R"({"name":"DE-1","name_translations":{"en":"Germany","ru":"Германия"},"location":"de",
    "server_type":"premium","ip":"10.0.0.1","distance":12,"speed":80,"icon":"https://x/flag.svg","is_available":false})";
// The null weekly price shows that an optional key may be null. The test of whole numbers at the
// end uses this plan again as its base.
const char* kPlan = R"({"id":3,"name":{"en":"Year"},"callback":"premium365days","period":365,"supported_devices":5,
    "price":100,"discounted_price":80,"discount_amount":20,"best_choice":true,"yearly_price":100,"monthly_price":9,
    "weekly_price":null})";

// A new model is covered only after it gets a row here. Wrong values are not just wrong types: a
// fraction where a whole number is due, undecodable base64 and a number inside the translations
// must fail as well. DeviceModel lists no wrong types because its "mac" accepts differing ones.
std::vector<ParserCase> cases()
{
    return {
        {"ServerModel", parser<ServerModel>(), kServer, {"name", "location", "ip", "distance", "icon"},
         {{"speed", "fast"}, {"is_available", 1}, {"distance", 1.5}, {"name_translations", "en"}}},
        {"SubscriptionInfoModel", parser<SubscriptionInfoModel>(),
         R"({"id":7,"email":"a@b.c","status":"active","exp_date":1700000000,"server_time":1690000000,
             "applied_promocode":false,"servers":[],"quests":{}})",
         {"id", "status", "exp_date", "server_time", "applied_promocode"},
         {{"verified", "yes"}, {"servers", QJsonArray{1}}, {"plan", "p"}, {"quests", QJsonArray{}}}},
        {"SubscriptionPlanModel", parser<SubscriptionPlanModel>(), kPlan, {"name", "callback", "period", "price"},
         {{"id", "3"}, {"best_choice", 0}, {"yearly_price", "100"}, {"name", QJsonObject{{"en", 5}}}}},
        {"WhitelistPackageModel", parser<WhitelistPackageModel>(),
         R"({"id":1,"name":{"en":"10 GB"},"callback":"wl-10","traffic_gb":10,"traffic_bytes":10737418240,"price":5})",
         {"id", "name", "callback", "traffic_gb", "traffic_bytes", "price"},
         {{"traffic_bytes", "10"}, {"discount_amount", "5"}}},
        {"TrafficInfoModel", parser<TrafficInfoModel>(),
         R"({"reset_time":1700000000,"traffic_limit":10,"used_traffic":1,"data_strategy":"month"})",
         {"traffic_limit", "used_traffic", "data_strategy"}, {{"reset_time", "soon"}}},
        {"ConfigModel", parser<ConfigModel>(),
         R"({"test_name":"t","lb_location":"nl","protocol":"vless","sni":"a.b","port":443})",
         {"test_name", "lb_location", "protocol", "sni", "port"}, {{"port", "443"}}},
        {"DnsInfoModel", parser<DnsInfoModel>(), R"({"title":"G","type":"popular","server_list":["8.8.8.8"]})",
         {"title", "type", "server_list"}, {{"description", 5}, {"type", 1}}},
        {"DefaultDnsModel", parser<DefaultDnsModel>(), R"({"default":["1.1.1.1"],"ad_free":["9.9.9.9"]})",
         {"default", "ad_free"}, {{"default", "1.1.1.1"}}},
        {"AppExceptionModel", parser<AppExceptionModel>(), R"({"name":"Firefox","exe":"firefox","icon":"AAEC"})",
         {"name", "exe", "icon"}, {{"outbound", 1}, {"icon", "not base64!"}}},
        {"DomainExceptionModel", parser<DomainExceptionModel>(), R"({"id":4,"domain":"a.com","outbound":"proxy"})",
         {"domain"}, {{"id", "4"}}},
        {"ServiceExceptionModel", parser<ServiceExceptionModel>(),
         R"({"id":2,"service":"YouTube","domain":["youtube.com"],"icon":"https://i/y.svg","outbound":"direct"})",
         {"service"}, {{"domain", QJsonArray{1}}, {"icon", 5}, {"outbound", true}}},
        {"NotificationModel", parser<NotificationModel>(),
         R"({"id":1,"message_ru":"п","message_en":"m","type":"info","created":"2024-05-01"})",
         {"id", "message_ru", "message_en", "type", "created"}, {{"is_read", "no"}, {"start_time", 5}}},
        {"QuestsInfoModel", parser<QuestsInfoModel>(), "{}", {},
         {{"roll_available", "true"}, {"roll_days", 1.5}, {"roll_time", "t"}}},
        {"QuestsItemModel", parser<QuestsItemModel>(),
         R"({"quest_type":"discount","callback":"d10","description_ru":"Скидка 10%","description_en":"Discount 10%"})",
         {"callback", "description_ru", "description_en"}, {{"quest_type", 1}}},
        {"QuestsPrizeModel", parser<QuestsPrizeModel>(),
         R"({"status":"success","prize":{"callback":"c","description_ru":"r","description_en":"e"}})", {"prize"},
         {{"prize", "x"}}},
        {"CaptchaDataModel", parser<CaptchaDataModel>(), R"({"captcha_id":"c1","background":"AAEC","piece":"AQID"})",
         {"captcha_id", "background", "piece"}, {{"piece_y", "12"}, {"background", "a,??"}}},
        {"FAQModel", parser<FAQModel>(), R"({"question":"q","answer":"a"})", {"question", "answer"}, {}},
        {"UpdateAppInfo", parser<UpdateAppInfo>(),
         R"({"latest_version":"1.9.1","link":"https://u/x.exe","comment":"fixes"})",
         {"latest_version", "link", "comment"}, {{"comment", 1}}},
        {"DeviceModel", parser<DeviceModel>(), R"({"device_name":"PC","mac":"m"})", {"device_name"}, {}},
    };
}

} // namespace

TEST(ModelParsers, FullRecordParsesAndEveryRequiredKeyIsEnforced)
{
    for (const ParserCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const QJsonObject full = obj(c.full);
        // This is the control: if the full record failed by itself, the expected errors below
        // would prove nothing about the changed key.
        EXPECT_NO_THROW(c.parse(full));
        for (const QString& key : c.required) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_THROW(c.parse(without(full, key)), TypeError);
            EXPECT_THROW(c.parse(with(full, key, QJsonValue::Null)), TypeError);
            // An empty list is wrong for keys that hold a text, number, flag or object. For keys
            // that hold a list, such as "server_list", it would be valid, so a text is used there.
            const QJsonValue wrong = full.value(key).isArray() ? QJsonValue(QStringLiteral("x")) : QJsonValue(QJsonArray{});
            EXPECT_THROW(c.parse(with(full, key, wrong)), TypeError);
        }
        // The key need not be in the full record: "verified" is added to the subscription, which
        // checks that an optional key is still held to its type.
        for (const auto& [key, value] : c.wrongTypes) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_THROW(c.parse(with(full, key, value)), TypeError);
        }
    }
}

TEST(ModelParsers, SubscriptionTakesLastUpdateOnlyWhenServerTimeIsAbsent)
{
    // Neither time is in the base record, so each check below adds exactly the ones it needs.
    const QJsonObject base = obj(R"({"id":7,"status":"active","exp_date":1700000000,"applied_promocode":true})");
    EXPECT_EQ(SubscriptionInfoModel::fromJson(with(base, "last_update", 5)).serverTime, 5);
    // When both are sent, server_time wins: 9 is taken and 5 ignored.
    EXPECT_EQ(SubscriptionInfoModel::fromJson(with(with(base, "last_update", 5), "server_time", 9)).serverTime, 9);
    // With neither there is no time to take and the parse fails. This is also why server_time
    // counts as required in the table, whose full record has no last_update.
    EXPECT_THROW(SubscriptionInfoModel::fromJson(base), TypeError);
    // A malformed nested record fails the whole answer.
    EXPECT_THROW(SubscriptionInfoModel::fromJson(with(with(base, "server_time", 1), "servers",
                                                      QJsonArray{QJsonObject{{"name", "x"}}})),
                 TypeError);
}

TEST(ModelParsers, WholeNumbersOfTheAnswersAreReadAs64Bit)
{
    constexpr qint64 big = 3'000'000'000;             // above 2^31 - 1
    constexpr qint64 beyondDouble = 9'007'199'254'740'993; // 2^53 + 1: no double holds it
    // The id is odd and just above 2^53. A detour through a double would round it to
    // 9007199254740992, so the comparison catches a loss of a single unit.
    const auto info = SubscriptionInfoModel::fromJson(obj(R"({"id":9007199254740993,"status":"active","exp_date":1700000000,
        "server_time":1690000000,"applied_promocode":false,"quests":{"roll_days":3000000000}})"));
    EXPECT_EQ(info.id, beyondDouble);
    // The test has to stop here if the quests are missing, because the next line reads through
    // them.
    ASSERT_TRUE(info.quests);
    EXPECT_EQ(info.quests->rollSeriesDays, big);

    // Each number is one higher than the one before, so a field filled from the wrong key shows up
    // as well as a value cut to 32 bits.
    const auto plan = SubscriptionPlanModel::fromJson(obj(R"({"id":3000000000,"name":{"en":"Year"},"callback":"premium365days",
        "period":3000000001,"supported_devices":3000000002,"price":3000000003,"discounted_price":3000000004,
        "discount_amount":3000000005,"yearly_price":3000000006,"monthly_price":3000000007,"weekly_price":3000000008})"));
    EXPECT_EQ(plan.id, big);
    EXPECT_EQ(plan.period, big + 1);
    EXPECT_EQ(plan.supportedDevices, big + 2);
    EXPECT_EQ(plan.price, big + 3);
    EXPECT_EQ(plan.discountedPrice, big + 4);
    EXPECT_EQ(plan.discountAmount, big + 5);
    EXPECT_EQ(plan.yearlyPrice, big + 6);
    EXPECT_EQ(plan.monthlyPrice, big + 7);
    EXPECT_EQ(plan.weeklyPrice, big + 8);
    // The written form has to keep the large number whole too, not only the parser.
    EXPECT_EQ(SubscriptionPlanModel::fromJson(plan.toJson()).price, big + 3) << "the cached form reads back";

    const auto package = WhitelistPackageModel::fromJson(obj(R"({"id":3000000000,"name":{"en":"10 GB"},"callback":"wl-10",
        "traffic_gb":3000000001,"traffic_bytes":10737418240,"price":3000000002,"discount_amount":3000000003})"));
    EXPECT_EQ(package.id, big);
    EXPECT_EQ(package.trafficGb, big + 1);
    EXPECT_EQ(package.price, big + 2);
    EXPECT_EQ(package.discountAmount, big + 3);

    EXPECT_EQ(NotificationModel::fromJson(obj(R"({"id":3000000000,"message_ru":"п","message_en":"m","type":"info",
        "created":"2024-05-01"})")).id, big);
    EXPECT_EQ(DomainExceptionModel::fromJson(obj(R"({"id":3000000000,"domain":"a.com","outbound":"proxy"})")).id(), big);
    EXPECT_EQ(ServiceExceptionModel::fromJson(obj(R"({"id":3000000000,"service":"YouTube","domain":["youtube.com"],
        "outbound":"direct"})")).id(), big);

    // Still whole numbers only, and within 64 bits.
    const QJsonObject planBase = obj(kPlan);
    // A fraction and values beyond about 9.22e18 in either direction are errors. They are not
    // rounded or moved to the nearest end, unlike times that fit in 64 bits but lie outside the
    // date range.
    for (const QJsonValue& notWhole : {QJsonValue(1.5), QJsonValue(1e19), QJsonValue(-1e19)}) {
        SCOPED_TRACE(notWhole.toDouble());
        EXPECT_THROW(SubscriptionPlanModel::fromJson(with(planBase, "price", notWhole)), TypeError);
    }
    // What counts is the value, not how it is stored: -5.0 is whole and is accepted. A price also
    // keeps its sign, where a day count would become zero.
    EXPECT_EQ(SubscriptionPlanModel::fromJson(with(planBase, "price", QJsonValue(-5.0))).price, -5);
}
