#pragma once
// What the API-domain selector keeps between runs: the domain that answered last
// (last_working_domain) and the fallback list last read from the public spreadsheet
// (cached_google_sheet_domains).

#include "data/datasource/local/prefs/base_storage.h"

#include <QStringList>

#include <optional>

class ApiDomainStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    [[nodiscard]] QCoro::Task<std::optional<QString>> getLastWorkingDomain();
    [[nodiscard]] QCoro::Task<> saveLastWorkingDomain(QString domain);
    // No list when none was cached.
    [[nodiscard]] QCoro::Task<std::optional<QStringList>> getCachedSheetDomains();
    [[nodiscard]] QCoro::Task<> saveCachedSheetDomains(QStringList domains);

    static inline const QString kLastWorkingDomain = QStringLiteral("last_working_domain");
    static inline const QString kCachedSheetDomains = QStringLiteral("cached_google_sheet_domains");
};
