#pragma once
// Whether the promo-code entry is offered (can_use_promocode). Nothing in the client writes it;
// it reads as no value unless it was stored from outside.

#include "data/datasource/local/prefs/base_storage.h"

#include <optional>

class CanUsePromocodeStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    [[nodiscard]] QCoro::Task<std::optional<bool>> getCanUsePromocode();

    static inline const QString kCanUsePromocode = QStringLiteral("can_use_promocode");
};
