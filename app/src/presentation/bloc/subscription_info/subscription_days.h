#pragma once
// Day counts of the subscription, all in Unix seconds on the server's clock.
//
//   remainingDays(expiry, serverTime)   0 on the last day (and a few moments past it), otherwise
//                                       the whole days between expiry - 1 s and the server time,
//                                       plus one: Y = expiry - serverTime gives 0 for
//                                       -86,398..86,400, 2 for 86,401..172,800, 3 up to 259,200;
//                                       never 1. A long-past expiry counts its elapsed days.
//   isFirstDemoDay(...)                 a demo plan, active, and the server time within the first
//                                       86,400 s of the period (both ends included)
//   discountAge(answer)                 the age of the latest discount event (the expiry or the
//                                       prize-wheel roll) on the answer's own server time; only
//                                       events in the past and less than 86,400,000 s old count;
//                                       zero when none does
//   serverDay(serverTime)               the local date "yyyy-MM-dd" of the server time
//
// Times are taken within the range that has a date (boundedSeconds) and a period as zero up to
// that range's days, so that none of the arithmetic can overflow, whatever a caller hands in.

#include "core/utils/conversion/unix_timestamp_to_date.h"
#include "data/models/json_reader.h"
#include "data/models/subscription_info_model.h"

#include <QDateTime>

#include <chrono>
#include <cstdlib>
#include <optional>

inline constexpr qint64 kDaySeconds = 86'400;

inline qint64 remainingDays(qint64 expiry, qint64 serverTime)
{
    // truncates toward zero
    const qint64 days = std::llabs(((boundedSeconds(expiry) - 1) - boundedSeconds(serverTime)) / kDaySeconds);
    return days == 0 ? 0 : days + 1;
}

inline bool isFirstDemoDay(qint64 expiry, bool isActive, const std::optional<SubscriptionPlanModel>& plan, qint64 serverTime)
{
    if (!plan || plan->callback != QStringLiteral("demo") || !isActive)
        return false;
    const qint64 start = boundedSeconds(expiry) - json::dayCount(plan->period) * kDaySeconds;
    const qint64 now = boundedSeconds(serverTime);
    return now >= start && now <= start + kDaySeconds;
}

inline std::chrono::seconds discountAge(const SubscriptionInfoModel& answer)
{
    constexpr qint64 kOldest = 86'400'000;
    const qint64 now = boundedSeconds(answer.serverTime);
    std::optional<qint64> latest;
    const auto consider = [&](qint64 t) {
        if (t > 0 && now - t >= 0 && now - t < kOldest && (!latest || t > *latest))
            latest = t;
    };
    consider(boundedSeconds(answer.expDate));
    if (answer.quests && answer.quests->rollTime)
        consider(boundedSeconds(*answer.quests->rollTime));
    return std::chrono::seconds(latest ? now - *latest : 0);
}

inline QString serverDay(qint64 serverTime)
{
    return QDateTime::fromSecsSinceEpoch(serverTime).toString(QStringLiteral("yyyy-MM-dd"));
}
