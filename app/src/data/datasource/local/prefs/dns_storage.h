#pragma once
// The chosen DNS entry under dns_value as DnsInfoModel::toJsonString (no row id); no value when
// absent. Decoding failures pass on to the caller.

#include "data/datasource/local/prefs/base_storage.h"
#include "data/models/dns_info_model.h"

#include <optional>

class DnsStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    [[nodiscard]] QCoro::Task<> saveDnsValue(DnsInfoModel dns);
    [[nodiscard]] QCoro::Task<std::optional<DnsInfoModel>> getDnsValue();

    static inline const QString kDnsValue = QStringLiteral("dns_value");
};
