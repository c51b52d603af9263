#pragma once
// The developer's pinned API domain under test_api_domain; no value when none is pinned.

#include "data/datasource/local/prefs/base_storage.h"

#include <optional>

class TestDomainStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    [[nodiscard]] QCoro::Task<std::optional<QString>> getTestDomain();
    // Stores the domain, or removes the key when given none.
    [[nodiscard]] QCoro::Task<> saveTestDomain(std::optional<QString> domain);

    static inline const QString kKey = QStringLiteral("test_api_domain");
};
