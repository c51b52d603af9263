#pragma once
// The DNS choice as the screens show it. Every emit is a new record (no value equality), so
// screens rebuild at each one. A field is changed by copying the state and setting it; nothing
// ever sets an entry back to none.

#include "data/models/dns_info_model.h"

#include <QList>

#include <optional>

struct DnsState {
    static constexpr bool kValueEquality = false;

    std::optional<DnsInfoModel> selectedDns; // the chosen entry
    std::optional<DnsInfoModel> baseDns;     // the service's resolvers ("base", base)
    std::optional<DnsInfoModel> adFreeDns;   // the service's ad-blocking resolvers ("base", adFree)
    QList<DnsInfoModel> popularList;         // the four public resolvers, in their fixed order
    QList<DnsInfoModel> customList;          // the user's entries, in table order
    bool isAdsBlockEnabled = false;
    bool isNameError = false;                // the add form's name failed the check
    bool isAddressError = false;             // the add form's address failed the check
    bool isAddressStamp = false;             // ... and it was a DNSCrypt stamp
};
