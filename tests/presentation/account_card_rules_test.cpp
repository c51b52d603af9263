// What the account card shows, over plan kind x days left x language, and the device rules.

#include "core/config/texts/app_localizations.h"
#include "presentation/screens/shared/account/account_card_rules.h"

#include <gtest/gtest.h>

namespace {

// Checks the account card's texts and styles against a table written out by hand. stateOf builds
// the SubscriptionInfoState for a plan kind, expected gives what the card must show for it, and
// the first test crosses every kind with five day counts and both languages. The later tests take
// what that grid leaves out: absent plan, traffic or date, the used-traffic arithmetic, and the
// device rules. It all works on plain values, with no widgets.
enum class Kind { demo, freeLimited, paid, recurring, recurringDemo };

// Fills plan, days, date and traffic for every kind, whether or not the card should show them. The
// rules must therefore choose by the flags: a paid state also carries traffic numbers, and they
// must not appear.
SubscriptionInfoState stateOf(Kind kind, int days)
{
    SubscriptionInfoState s;
    SubscriptionPlanModel plan;
    plan.name = {{"en", "Premium"}, {"ru", "Премиум"}};
    plan.callback = kind == Kind::demo || kind == Kind::recurringDemo ? QStringLiteral("demo") : QStringLiteral("premium30days");
    plan.supportedDevices = 5;
    s.plan = plan;
    s.daysRemaining = days;
    s.expirationDate = QStringLiteral("15.03.2027");
    TrafficInfoModel traffic;
    traffic.trafficLimit = QStringLiteral("10");
    traffic.remainingTraffic = QStringLiteral("7.50");
    traffic.isLimited = true;
    traffic.resetTime = QStringLiteral("01.02.2027");
    s.trafficInfo = traffic;
    // A recurring demo sets both isDemo and isRecurring, so the rules have to look at the pair.
    s.isDemo = kind == Kind::demo || kind == Kind::recurringDemo;
    s.isFreePlan = kind == Kind::freeLimited;
    s.isRecurring = kind == Kind::recurring || kind == Kind::recurringDemo;
    return s;
}

// No line means that no date line may appear; leading is compared only when there is one.
struct Expected {
    QString label;
    bool accent;
    bool h3;
    QString value;
    QString leading;
    std::optional<QString> line;
};

// The Russian words are listed just for the day counts the test uses. Any other number would get
// an empty word, so a new count needs an entry here; 21 takes the form of 1, not that of 5.
QString days(int n, bool ru)
{
    if (!ru)
        return QString::number(n) + (n == 1 ? " DAY" : " DAYS");
    static const QMap<int, QString> words = {{0, "ДНЕЙ"}, {1, "ДЕНЬ"}, {3, "ДНЯ"}, {5, "ДНЕЙ"}, {21, "ДЕНЬ"}};
    return QString::number(n) + " " + words.value(n);
}

// Only the two demo kinds show the days left, so n plays no part in the others. The free plan
// shows traffic used: a limit of 10 with 7.50 remaining gives 2.50/10.
Expected expected(Kind kind, int n, bool ru)
{
    const QString subscribe = ru ? "ОФОРМИТЬ ПОДПИСКУ" : "SUBSCRIBE";
    const QString premium = ru ? "ПРЕМИУМ" : "PREMIUM";
    const QString activeUntil = (ru ? "активна до " : "active until ") + QString("15.03.2027");
    const QString autoRenewal = ru ? "Автопродление" : "Auto-renewal";
    switch (kind) {
    case Kind::demo:
        return {subscribe, true, false, days(n, ru), "", std::nullopt};
    case Kind::freeLimited:
        return {subscribe, true, false, ru ? "2.50/10 ГБ" : "2.50/10 GB", "", (ru ? "обновление " : "renewal on ") + QString("01.02.2027")};
    case Kind::paid:
        return {ru ? "ИЗМЕНИТЬ ПОДПИСКУ" : "CHANGE SUBSCRIPTION", false, false, premium, "", activeUntil};
    case Kind::recurring:
        return {ru ? "Подписка" : "Subscription", false, true, premium, autoRenewal, activeUntil};
    case Kind::recurringDemo:
        return {subscribe, true, false, days(n, ru), autoRenewal, (ru ? "списание " : "write off ") + QString("15.03.2027")};
    }
    return {};
}

TEST(AccountCardRules, LabelStyleValueAndDateLineOverPlanKindDaysAndLanguage)
{
    const AppLocalizationsEn en;
    const AppLocalizationsRu ru;
    // Serves as the list of kinds as well as their names: the loop runs over its keys, so a new
    // Kind is tested only once it is added here. Five kinds, five day counts and two languages
    // make 50 rounds.
    const QMap<Kind, const char*> names = {{Kind::demo, "demo"}, {Kind::freeLimited, "free"}, {Kind::paid, "paid"},
                                           {Kind::recurring, "recurring"}, {Kind::recurringDemo, "recurring demo"}};
    for (Kind kind : names.keys())
        for (int n : {0, 1, 3, 5, 21})
            for (const AppLocalizations* texts : {static_cast<const AppLocalizations*>(&en), static_cast<const AppLocalizations*>(&ru)}) {
                SCOPED_TRACE(QString("%1, %2 days, %3").arg(names.value(kind)).arg(n).arg(texts->localeName()).toStdString());
                const SubscriptionInfoState s = stateOf(kind, n);
                const Expected want = expected(kind, n, texts->isRussian());
                const AccountMainButtonLook look = accountMainButton(s, *texts);
                // Both sides are put in capitals, so letter case does not count for the label; the
                // status value is compared as it is.
                EXPECT_EQ(look.label.toUpper(), want.label.toUpper());
                EXPECT_EQ(look.accent, want.accent);
                EXPECT_EQ(look.h3Text, want.h3);
                EXPECT_EQ(subscriptionStatusValue(s, *texts), want.value);
                const std::optional<ChangeDateLine> line = changeDateLine(s, *texts);
                // An ASSERT, because want.line is dereferenced below and must be set whenever line
                // is.
                ASSERT_EQ(line.has_value(), want.line.has_value());
                if (line) {
                    EXPECT_EQ(line->line, *want.line);
                    EXPECT_EQ(line->leading, want.leading);
                }
            }
}

TEST(AccountCardRules, EdgeValues)
{
    const AppLocalizationsEn en;
    // Free plan without a limited counter, a paid plan without a plan record: nothing on the right.
    SubscriptionInfoState free = stateOf(Kind::freeLimited, 0);
    free.trafficInfo->isLimited = false;
    EXPECT_EQ(subscriptionStatusValue(free, en), "");
    free.trafficInfo.reset();
    EXPECT_EQ(subscriptionStatusValue(free, en), "");
    EXPECT_FALSE(changeDateLine(free, en)); // no reset time either
    SubscriptionInfoState paid = stateOf(Kind::paid, 3);
    paid.plan.reset();
    paid.expirationDate.reset();
    EXPECT_EQ(subscriptionStatusValue(paid, en), "");
    EXPECT_FALSE(changeDateLine(paid, en));

    const struct {
        const char* limit;
        const char* remaining;
        const char* used;
    } traffic[] = {{"10", "7.50", "2.50"}, {"10", "10", "0"}, {"100", "95", "5"}, {"10", "7.33", "2.67"}, {"1.50", "0", "1.50"}};
    // Used is limit minus remaining, as text. Fractions keep two decimals, as in 10 - 7.33 = 2.67,
    // while whole results have none: 100 - 95 gives 5, and 10 - 10 gives 0.
    for (const auto& row : traffic) {
        TrafficInfoModel t;
        t.trafficLimit = row.limit;
        t.remainingTraffic = row.remaining;
        EXPECT_EQ(usedTrafficText(t), row.used) << row.limit << " - " << row.remaining;
    }
}

TEST(AccountCardRules, DeviceCountAndCurrentDevice)
{
    SubscriptionInfoState s = stateOf(Kind::paid, 3);
    s.isRegisteredUser = true;
    // Registered devices over the plan's limit of 5; without a plan the limit reads 0. An
    // unregistered user gets 1/1 even though 2 is passed in.
    EXPECT_EQ(devicesCountText(s, 2), "2/5");
    s.plan.reset();
    EXPECT_EQ(devicesCountText(s, 2), "2/0");
    s.isRegisteredUser = false;
    EXPECT_EQ(devicesCountText(s, 2), "1/1");

    // The device id counts up to its first underscore, and that part must equal mac: x_y_z gives x
    // and matches x, while abc_x gives abc and does not match abc_x. An id without an underscore
    // is compared whole, and an empty mac matches nothing, not even the empty part of _x.
    const struct {
        const char* mac;
        const char* deviceId;
        bool current;
    } rows[] = {{"abc", "abc_signature", true}, {"abc", "abc", true},   {"abc", "abcd_x", false},
                {"abc_x", "abc_x", false},      {"", "_x", false},      {"x", "x_y_z", true}};
    for (const auto& row : rows)
        EXPECT_EQ(isCurrentDevice(row.mac, row.deviceId), row.current) << row.mac << " / " << row.deviceId;
}

} // namespace
