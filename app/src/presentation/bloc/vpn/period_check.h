#pragma once
// The subscription-period part of the pre-connect checks, as a decision on its inputs.
//
// Active means the status "active"; in time means the server time is before the expiry date
// (both in seconds). With the traffic counters unavailable (limitExceeded none) the check passes.
// Otherwise it passes when the subscription is active and in time, or active on a server that is
// not the white-list server, or the counters' limit is not exceeded.

#include "data/models/subscription_info_model.h"

#include <optional>

inline bool isPeriodActive(const SubscriptionInfoModel& subscription, bool isWhiteListServer, std::optional<bool> limitExceeded)
{
    if (!limitExceeded)
        return true;
    const bool active = subscription.status == QStringLiteral("active");
    const bool inTime = subscription.serverTime < subscription.expDate;
    return (active && inTime) || (active && !isWhiteListServer) || !*limitExceeded;
}
