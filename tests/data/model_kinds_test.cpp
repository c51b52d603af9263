// The small enumerations read from backend texts.

#include "data/models/dns_server_type.h"
#include "data/models/exception_outbound_type.h"
#include "data/models/payment_status.h"
#include "data/models/plan_callback_type.h"
#include "data/models/quests_prize_model.h"

#include <gtest/gtest.h>

using Text = std::optional<QString>;

// The rows pin one rule: a kind's lowercase name may be followed by lowercase letters or digits,
// and everything else falls back to simple instead of failing. So "demo7" and "legendx" keep their
// kind, while an underscore, a hyphen or a capital after "premium" loses it, even late in the text
// as in "premium365days_x".
TEST(ModelKinds, PlanCallbackTypeTryParse)
{
    const struct {
        Text text;
        PlanCallbackType expected;
    } rows[] = {
        {std::nullopt, PlanCallbackType::simple},
        {QStringLiteral("demo"), PlanCallbackType::demo},
        {QStringLiteral("legend"), PlanCallbackType::legend},
        {QStringLiteral("premium365days"), PlanCallbackType::premium},
        {QStringLiteral("demo7"), PlanCallbackType::demo},
        {QStringLiteral("simple30"), PlanCallbackType::simple},
        {QStringLiteral("legendx"), PlanCallbackType::legend},
        {QStringLiteral("premium_1"), PlanCallbackType::simple},
        {QStringLiteral("premium-x"), PlanCallbackType::simple},
        {QStringLiteral("premiumX"), PlanCallbackType::simple},
        {QStringLiteral("premium365days_x"), PlanCallbackType::simple},
        {QStringLiteral("Premium"), PlanCallbackType::simple},
        {QStringLiteral("xpremium"), PlanCallbackType::simple},
        {QStringLiteral("other"), PlanCallbackType::simple},
        {QStringLiteral(""), PlanCallbackType::simple},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(planCallbackTypeTryParse(row.text), row.expected);
    }
    // The text form carries the type name in front, unlike the bare word the parser takes from the
    // backend.
    EXPECT_EQ(planCallbackTypeText(PlanCallbackType::premium), QStringLiteral("PlanCallbackType.premium"));
}

TEST(ModelKinds, OutboundAndDnsKindsByName)
{
    // Only the exact lowercase word selects the proxy; other spellings, the empty text and an
    // absent one give direct without an error.
    EXPECT_EQ(exceptionOutboundTypeTryParse(QStringLiteral("proxy")), ExceptionOutboundType::proxy);
    for (const Text& t : {Text(QStringLiteral("Proxy")), Text(QStringLiteral("PROXY")), Text(QStringLiteral("")),
                          Text(QStringLiteral("direct")), Text()})
        EXPECT_EQ(exceptionOutboundTypeTryParse(t), ExceptionOutboundType::direct);

    // The kinds are listed by hand, so a new one is covered only once it is added to this loop.
    for (DnsServerType type : {DnsServerType::base, DnsServerType::adFree, DnsServerType::popular, DnsServerType::custom})
        EXPECT_EQ(dnsServerTypeFromName(dnsServerTypeName(type)), type);
    // Matching is by exact case. Since "adfree" gives base while adFree survives the round trip
    // above, the stored name of that kind is not the all-lowercase spelling.
    for (const Text& t : {Text(QStringLiteral("base")), Text(QStringLiteral("foo")), Text(QStringLiteral("Custom")),
                          Text(QStringLiteral("adfree")), Text()})
        EXPECT_EQ(dnsServerTypeFromName(t), DnsServerType::base);
}

TEST(ModelKinds, StatusTexts)
{
    // Payment status has no fallback kind: an unknown or absent word gives nullopt, so a caller
    // can tell it from the three real states.
    EXPECT_EQ(paymentStatusTryParse(QStringLiteral("paid")), PaymentStatus::paid);
    EXPECT_EQ(paymentStatusTryParse(QStringLiteral("canceled")), PaymentStatus::canceled);
    EXPECT_EQ(paymentStatusTryParse(QStringLiteral("pending")), PaymentStatus::pending);
    EXPECT_EQ(paymentStatusTryParse(QStringLiteral("refunded")), std::nullopt);
    EXPECT_EQ(paymentStatusTryParse(std::nullopt), std::nullopt);

    EXPECT_EQ(questsPrizeStatusTypeTryParse(QStringLiteral("success")), QuestsPrizeStatusType::success);
    // A near miss in case counts as failure, so a prize is reported as won only on the exact word.
    EXPECT_EQ(questsPrizeStatusTypeTryParse(QStringLiteral("Success")), QuestsPrizeStatusType::failure);
    EXPECT_EQ(questsPrizeStatusTypeTryParse(std::nullopt), QuestsPrizeStatusType::failure);
    EXPECT_EQ(questsItemTypeTryParse(QStringLiteral("extension")), QuestsItemType::extension);
    EXPECT_EQ(questsItemTypeTryParse(QStringLiteral("bonus")), QuestsItemType::nothing);
}
