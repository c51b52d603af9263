// The backend's numbers near the ends of 64 bits: times are taken within the range that has a
// date, counts as zero or more, so that what is worked out of them does not wrap.

#include "model_test_util.h"

#include "core/utils/conversion/unix_timestamp_to_date.h"
#include "data/models/chat_message_model.h"
#include "data/models/quests_info_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/traffic_info_model.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
// This is 100,000,000 days of 86,400 seconds. Multiplied by 1,000 it is 8.64e15, well inside 64
// bits, so a time held to this range can be turned into milliseconds.
constexpr qint64 kDateEnd = 8'640'000'000'000; // seconds

TEST(ModelNumberBounds, TimesAreTakenWithinTheRangeThatHasADate)
{
    struct Row {
        qint64 sent;
        qint64 taken;
    };
    // Times outside the range are moved to its nearer end, not rejected. The row with
    // 88'888'888'888'888'880 matters because it fits in 64 bits as seconds but would wrap once
    // multiplied by 1,000, so the limit has to be applied before the scaling.
    const std::vector<Row> rows{
        {kMax, kDateEnd},           {kMin, -kDateEnd},          {88'888'888'888'888'880, kDateEnd},
        {kDateEnd + 1, kDateEnd},   {kDateEnd, kDateEnd},       {-kDateEnd - 1, -kDateEnd},
        {1'700'000'000, 1'700'000'000}, {0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sent);
        // The help desk's message time, in milliseconds.
        const ChatMessageModel message = ChatMessageModel::fromJson(QJsonObject{{"message_type", 1}, {"created_at", row.sent}});
        // The value arrives in seconds and is kept in milliseconds, hence the factor on the
        // expected side.
        EXPECT_EQ(message.time, row.taken * 1000);

        QJsonObject answer = obj(R"({"id":1,"status":"active","applied_promocode":false})");
        answer.insert("exp_date", row.sent);
        answer.insert("server_time", row.sent);
        answer.insert("quests", QJsonObject{{"roll_time", row.sent}});
        const SubscriptionInfoModel s = SubscriptionInfoModel::fromJson(answer);
        EXPECT_EQ(s.expDate, row.taken);
        EXPECT_EQ(s.serverTime, row.taken);
        EXPECT_EQ(s.quests->rollTime, row.taken);
        // The furthest accepted times must still have a printable date, which is why the range
        // ends where it does.
        EXPECT_NO_THROW((void)toFormattedDate(s.expDate));
        // With server_time gone the parser falls back to last_update, and that path must apply the
        // same range.
        answer.remove("server_time");
        answer.insert("last_update", row.sent);
        EXPECT_EQ(SubscriptionInfoModel::fromJson(answer).serverTime, row.taken);
    }
}

TEST(ModelNumberBounds, CountsAreZeroOrMore)
{
    const qint64 tenGb = 10LL * 1024 * 1024 * 1024;
    struct Row {
        const char* name;
        qint64 limit;
        qint64 used;
        const char* limitText;
        const char* remainingText;
        bool exceeded;
    };
    // Negative numbers count as zero before any subtraction; otherwise kMax minus -1 would
    // overflow. The texts are in units of 2^30 bytes: kMax is 2^63 - 1, which comes out as 2^33 =
    // 8589934592, so the division is rounded and not cut down to 8589934591. A limit of zero is
    // not reported as exceeded, even with one byte used.
    const std::vector<Row> rows{
        {"a negative use on the largest limit", kMax, -1, "8589934592", "8589934592", false},
        {"the most negative use", tenGb, kMin, "10", "10", false},
        {"a negative limit", -tenGb, 1, "0", "0", false},
        {"the largest use", tenGb, kMax, "10", "0", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The reset time is the lowest 64-bit value in each row, so parsing has to cope with it
        // alongside the counts.
        const TrafficInfoModel t = TrafficInfoModel::fromJson(
            QJsonObject{{"traffic_limit", row.limit}, {"used_traffic", row.used}, {"data_strategy", "monthly"}, {"reset_time", kMin}});
        EXPECT_EQ(t.trafficLimit, QLatin1String(row.limitText));
        EXPECT_EQ(t.remainingTraffic, QLatin1String(row.remainingText));
        // The share must be a real number even when the limit is taken as zero. Dividing zero by
        // zero would give NaN, which fails both comparisons.
        EXPECT_GE(t.remainingShare, 0.0);
        EXPECT_LE(t.remainingShare, 1.0);
        EXPECT_EQ(t.isLimitExceeded, row.exceeded);
    }

    // Day counts: zero or more, read whole.
    const std::vector<std::pair<qint64, qint64>> days{{kMax, kMax}, {kMin, 0}, {-1, 0}, {30, 30}};
    // Only the lower end is limited here. Day counts are not scaled, so kMax comes through
    // unchanged while -1 and kMin become 0.
    for (const auto& [sent, taken] : days) {
        SCOPED_TRACE(sent);
        const QJsonObject plan{{"name", QJsonObject{{"en", "P"}}}, {"callback", "demo"}, {"period", sent}, {"price", 1}};
        EXPECT_EQ(SubscriptionPlanModel::fromJson(plan).period, taken);
        EXPECT_EQ(QuestsInfoModel::fromJson(QJsonObject{{"roll_days", sent}}).rollSeriesDays, taken);
    }
}

} // namespace
