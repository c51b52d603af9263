// Server, plan, packet, traffic and configuration records.

#include "model_test_util.h"

#include "foundation/core/app_error.h"

#include "data/models/config_model.h"
#include "data/models/server_model.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/traffic_info_model.h"
#include "data/models/whitelist_package_model.h"

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

namespace {
// Holds the required fields and leaves out speed, is_available, server_type and name_translations,
// so the tests can see the defaults or add one key at a time.
const char* kMinimalServer = R"({"name":"NL-1","location":"nl","ip":"1.2.3.4","distance":3,"icon":""})";
}

TEST(ServerModelTest, DefaultsAndTranslations)
{
    const ServerModel s = ServerModel::fromJson(obj(kMinimalServer));
    EXPECT_EQ(s.speed, 0);
    EXPECT_TRUE(s.isAvailable);
    EXPECT_EQ(s.type, PlanCallbackType::simple);
    EXPECT_FALSE(s.isWhiteList);
    // Without translations the plain name is returned for whatever language is asked.
    EXPECT_EQ(s.getLocalizedName(QStringLiteral("ru")), QStringLiteral("NL-1"));

    const ServerModel onlyEn = ServerModel::fromJson(
        with(obj(kMinimalServer), "name_translations", QJsonObject{{"en", "Netherlands"}}));
    // Only "en" is translated here. Asking for "ru" falls back to the plain name NL-1, not to the
    // English text.
    EXPECT_EQ(onlyEn.getLocalizedName(QStringLiteral("en")), QStringLiteral("Netherlands"));
    EXPECT_EQ(onlyEn.getLocalizedName(QStringLiteral("ru")), QStringLiteral("NL-1"));
}

// The name alone decides whether a server is a white-list one, and that overrides translations
// sent with it.
TEST(ServerModelTest, WhiteListServerAlwaysGetsTheFixedNames)
{
    // The match ignores case and position: the word may stand at the start, alone or in the middle
    // of the name.
    for (const char* name : {"WhiteList-CH", "whitelist", "my WHITELIST server"}) {
        SCOPED_TRACE(name);
        const ServerModel s = ServerModel::fromJson(with(
            with(obj(kMinimalServer), "name", name), "name_translations", QJsonObject{{"en", "Other"}, {"ru", "Иное"}}));
        EXPECT_TRUE(s.isWhiteList);
        // The JSON says "Other" and "Иное", so these values can only come from the fixed names.
        EXPECT_EQ(s.getLocalizedName(QStringLiteral("en")), QStringLiteral("Switzerland"));
        EXPECT_EQ(s.getLocalizedName(QStringLiteral("ru")), QStringLiteral("Швейцария"));
    }
    // The hyphen splits the word, so this name does not match.
    EXPECT_FALSE(ServerModel::fromJson(with(obj(kMinimalServer), "name", "white-list")).isWhiteList);
}

TEST(ServerModelTest, EqualByNameAndHashedAlike)
{
    const ServerModel a = ServerModel::fromJson(obj(kMinimalServer));
    // Same name as a but another location and address, which equality must ignore.
    const ServerModel b = ServerModel::fromJson(with(with(obj(kMinimalServer), "location", "de"), "ip", "9.9.9.9"));
    const ServerModel c = ServerModel::fromJson(with(obj(kMinimalServer), "name", "NL-2"));
    EXPECT_EQ(a, b);
    // Both hashes need the same seed to be comparable. QSet relies on equal values hashing alike;
    // otherwise a and b could both be stored.
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));
    EXPECT_NE(a, c);
    // a and b collapse into one entry, which leaves NL-1 and NL-2. The outer parentheses keep the
    // commas of the braced list from splitting the macro's arguments.
    EXPECT_EQ((QSet<ServerModel>{a, b, c}).size(), 2);
}

TEST(ServerModelTest, JsonRoundTripKeepsTheValues)
{
    // The type, speed and availability differ from their defaults (simple, 0, true), so a key lost
    // on the way shows up as a changed value.
    const ServerModel s = ServerModel::fromJson(obj(R"({"name":"DE-1","name_translations":{"en":"Germany"},
        "location":"de","server_type":"legend","ip":"10.0.0.1","distance":12,"speed":80,"icon":"PHN2Zz4=",
        "is_available":false})"));
    const QJsonObject written = s.toJson();
    // As many keys as in the input. The white-list flag gets none of its own, since it follows
    // from the name.
    EXPECT_EQ(written.size(), 9);
    EXPECT_EQ(written.value("server_type").toString(), QStringLiteral("legend"));
    const ServerModel back = ServerModel::fromJson(written);
    // The text form leaves out the translations and the icon, so those two are compared separately
    // below.
    EXPECT_EQ(back.toString(), s.toString());
    EXPECT_EQ(back.nameTranslations, s.nameTranslations);
    EXPECT_EQ(back.icon, s.icon);
    EXPECT_EQ(s.toString(), QStringLiteral("ServerModel(name: DE-1, type: PlanCallbackType.legend, location: de, "
                                           "ip: 10.0.0.1, distance: 12, speed: 80, isAvailable: false, "
                                           "isWhiteList: false)"));
}

TEST(ProductModels, PlanDefaultsAndRoundTrip)
{
    // Leaves out the id, device count, discount and yearly price, so the expectations below are
    // the defaults.
    const SubscriptionPlanModel p =
        SubscriptionPlanModel::fromJson(obj(R"({"name":{"en":"Month"},"callback":"simple30","period":30,"price":7})"));
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.supportedDevices, 1);
    // With no discounted price in the JSON the full price of 7 is used, which makes the discount
    // 0.
    EXPECT_EQ(p.discountedPrice, 7);
    EXPECT_EQ(p.discountAmount, 0);
    EXPECT_FALSE(p.isBestChoice);
    EXPECT_FALSE(p.yearlyPrice.has_value());
    EXPECT_FALSE(p.isPopular());

    // The callback carries more than the type: "premium365days" still has to map to premium.
    const SubscriptionPlanModel year = SubscriptionPlanModel::fromJson(obj(R"({"id":3,"name":{"en":"Year"},
        "callback":"premium365days","period":365,"price":100,"discounted_price":80,"yearly_price":100})"));
    EXPECT_TRUE(year.isPopular());
    EXPECT_EQ(year.type, PlanCallbackType::premium);
    const QJsonObject written = year.toJson();
    // A missing key would read as undefined, for which isNull() is false. So this also shows that
    // the key is written, with an explicit null.
    EXPECT_TRUE(written.value("weekly_price").isNull());
    const SubscriptionPlanModel back = SubscriptionPlanModel::fromJson(written);
    EXPECT_EQ(back.toString(), year.toString());
    EXPECT_EQ(back.discountedPrice, 80);
    EXPECT_EQ(back.yearlyPrice, 100);
    // The written null comes back as no value and not as a price of 0.
    EXPECT_EQ(back.weeklyPrice, std::nullopt);
    // Writing the plan that was read back gives the same JSON, so repeated saving does not drift.
    EXPECT_EQ(back.toJson(), written);
}

TEST(ProductModels, PacketsEqualByIdAndHashedAlike)
{
    // The byte count is 10 * 1024^3, which does not fit in 32 bits.
    const char* packet = R"({"id":1,"name":{"en":"10 GB"},"callback":"wl-10","traffic_gb":10,
        "traffic_bytes":10737418240,"price":5})";
    const auto a = WhitelistPackageModel::fromJson(obj(packet));
    // Shares the id but not the callback. Equality and hash must both ignore the difference.
    const auto b = WhitelistPackageModel::fromJson(with(obj(packet), "callback", "wl-10-new"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 3), qHash(b, 3));
    // The absent discount is printed as the word null, and the traffic fields do not appear.
    EXPECT_EQ(a.toString(), QStringLiteral("WhitelistPackageModel: id: 1, name: {en: 10 GB}, callback: wl-10, "
                                           "price: 5, isBestChoice: false, discountAmount: null"));
}

TEST(TrafficInfoModelTest, CountersTable)
{
    // The LL suffix makes the multiplication 64-bit, so the larger limits in the table cannot
    // overflow an int.
    const qint64 gib = 1024LL * 1024 * 1024;
    // Each row gives the raw counters and the values derived from them. With 2 GiB allowed and
    // half a GiB used, "1.50" remains, a share of 0.75; whole amounts have no decimals. A limit of
    // 0 means unlimited and gives share 0, not a division by zero. Use above the limit leaves 0,
    // not a negative rest. With "no_reset" the plan is not limited even though a limit is set.
    const struct {
        const char* name;
        qint64 limit;
        qint64 used;
        const char* strategy;
        const char* limitText;
        const char* remainingText;
        double share;
        bool limited;
        bool exceeded;
    } rows[] = {
        {"fractional", 2 * gib, gib / 2, "month", "2", "1.50", 0.75, true, false},
        {"whole", 10 * gib, 0, "month", "10", "10", 1.0, true, false},
        {"no limit", 0, 5, "month", "0", "0", 0.0, false, false},
        {"used above limit", gib, 2 * gib, "month", "1", "0", 0.0, true, true},
        {"no reset", gib, 0, "no_reset", "1", "1", 1.0, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const TrafficInfoModel t = TrafficInfoModel::fromJson(
            QJsonObject{{"traffic_limit", r.limit}, {"used_traffic", r.used}, {"data_strategy", r.strategy}});
        EXPECT_EQ(t.trafficLimit, QLatin1String(r.limitText));
        EXPECT_EQ(t.remainingTraffic, QLatin1String(r.remainingText));
        EXPECT_DOUBLE_EQ(t.remainingShare, r.share);
        EXPECT_EQ(t.isLimited, r.limited);
        EXPECT_EQ(t.isLimitExceeded, r.exceeded);
        // No reset_time was given, and that must stay distinct from a date.
        EXPECT_FALSE(t.resetTime.has_value());
    }
    // 1,610,612,736 is 1.5 * 1024^3.
    EXPECT_EQ(TrafficInfoModel::gigabyteText(1'610'612'736), QStringLiteral("1.50"));
}

TEST(TrafficInfoModelTest, ResetDateInLocalTime)
{
    // The instant is built in local time and formatted in local time, so the expected date holds
    // in whatever time zone the test runs.
    const QDateTime noon(QDate(2024, 3, 9), QTime(12, 0), Qt::LocalTime);
    // The reset time is in seconds since the epoch, and it is decoded even when the traffic limit
    // is 0.
    const TrafficInfoModel t = TrafficInfoModel::fromJson(QJsonObject{
        {"reset_time", noon.toSecsSinceEpoch()}, {"traffic_limit", 0}, {"used_traffic", 0}, {"data_strategy", "m"}});
    EXPECT_EQ(t.resetTime, QStringLiteral("09.03.2024"));
}

TEST(ConfigModelTest, RoundTrip)
{
    const QJsonObject json = obj(R"({"test_name":"t1","lb_location":"nl","protocol":"vless","sni":"a.b","port":443})");
    // Comparing whole objects catches a dropped, renamed or added key, and a port that turned from
    // number into text.
    EXPECT_EQ(ConfigModel::fromJson(json).toJson(), json);
}
