#pragma once
// What the account card shows, as pure functions of the subscription and device states.
//
//   accountMainButton      "SUBSCRIBE" (accent) for a demo or free plan; else "Subscription" in
//                          the h3 role for a recurring plan; else "CHANGE SUBSCRIPTION"; the
//                          non-accent forms use the light fill with dark text
//   subscriptionStatusValue  the status row's right-hand value, upper-cased: on the free plan
//                          the used traffic of a limited counter ("2.50/10 GB": the limit minus
//                          the remaining amount), else empty; on a demo the days left
//                          ("3 DAYS", "3 ДНЯ", "21 ДЕНЬ"); otherwise the plan's own name in the
//                          language, empty without one
//   changeDateLine         the first rule that holds: free plan with a reset time "renewal on
//                          <reset>"; neither free nor demo with an expiry "active until
//                          <expiry>"; recurring with an expiry "write off <expiry>"; else none.
//                          "Auto-renewal" stands on the left for a recurring plan.
//   devicesCountText       registered: "<devices>/<the plan's device count>" ("n/0" without a
//                          plan); not registered: "1/1"
//   isCurrentDevice        the device whose id is this device's stored id up to its first "_"
//   usedTrafficText        the used amount of a counter in the gigabyte text form (two decimals
//                          when fractional, none otherwise)

#include "data/models/traffic_info_model.h"
#include "presentation/bloc/subscription_info/subscription_info_state.h"

#include <QString>

#include <optional>

class AppLocalizations;

struct AccountMainButtonLook {
    QString label;     // as stored; the kit's button shows it in capitals
    bool accent = false;
    bool h3Text = false; // the third heading role, else the button role
};

struct ChangeDateLine {
    QString leading; // "Auto-renewal" for a recurring plan, else empty
    QString line;
};

AccountMainButtonLook accountMainButton(const SubscriptionInfoState& s, const AppLocalizations& texts);
QString subscriptionStatusValue(const SubscriptionInfoState& s, const AppLocalizations& texts);
std::optional<ChangeDateLine> changeDateLine(const SubscriptionInfoState& s, const AppLocalizations& texts);
QString devicesCountText(const SubscriptionInfoState& s, qsizetype deviceCount);
bool isCurrentDevice(const QString& mac, const QString& deviceId);
QString usedTrafficText(const TrafficInfoModel& traffic);
