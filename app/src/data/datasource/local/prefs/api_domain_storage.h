#pragma once
// What the API-domain selector keeps between runs: the domain that answered last
// (last_working_domain) and the fallback list last read from the public spreadsheet
// (cached_google_sheet_domains).
//
// The last working domain stays in the preference store: the selector takes it only when it is
// one of the default mirrors. The cached list names origins the selector races and then hands
// the account id, so it is kept where only this program can write: the file kCacheFileName in
// the program folder's owner-only folder (privateFolderOf), under the same key. The user's
// preference store can be written by every program of the user; a list an older version left
// there is never read, and the first operation of the storage removes it (without waiting for
// the store; a failure is logged to the log handed in).

#include "data/datasource/local/prefs/base_storage.h"

#include <QStringList>

#include <optional>

class ApiDomainStorage : public BaseStorage {
public:
    // privateFolder: the program folder's owner-only folder; made when the list is first saved.
    explicit ApiDomainStorage(QString privateFolder, std::shared_ptr<PreferenceStore> store = nullptr, LogHub* log = nullptr);

    [[nodiscard]] QCoro::Task<std::optional<QString>> getLastWorkingDomain();
    [[nodiscard]] QCoro::Task<> saveLastWorkingDomain(QString domain);
    // No list when none was cached.
    [[nodiscard]] QCoro::Task<std::optional<QStringList>> getCachedSheetDomains();
    // Throws when the owner-only folder cannot be made or the file cannot be written.
    [[nodiscard]] QCoro::Task<> saveCachedSheetDomains(QStringList domains);

    static inline const QString kLastWorkingDomain = QStringLiteral("last_working_domain");
    static inline const QString kCachedSheetDomains = QStringLiteral("cached_google_sheet_domains");
    static inline const QString kCacheFileName = QStringLiteral("api_domains.json");

    // The file of the cached list.
    QString cacheFilePath() const;

private:
    // The user's store, without the list an older version kept there.
    [[nodiscard]] QCoro::Task<std::shared_ptr<PreferenceStore>> userPreferences();
    std::shared_ptr<PreferenceStore> cache();

    QString privateFolder_;
    LogHub* log_;
    std::shared_ptr<PreferenceStore> cache_;
};
