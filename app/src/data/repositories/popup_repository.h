#pragma once
// The popup marks the subscription holder keeps, over PopupStorage.

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class PopupStorage;

class PopupRepository {
public:
    explicit PopupRepository(std::shared_ptr<PopupStorage> storage) : storage_(std::move(storage)) {}

    [[nodiscard]] QCoro::Task<bool> getIsEndSubscriptionPopupShown();
    [[nodiscard]] QCoro::Task<> saveIsEndSubscriptionPopupShown(bool value);
    // The server day ("yyyy-MM-dd") the expiring-subscription popup was last shown on.
    [[nodiscard]] QCoro::Task<std::optional<QString>> getExpiringSubscriptionShownDate();
    [[nodiscard]] QCoro::Task<> saveExpiringSubscriptionShownDate(QString day);

private:
    std::shared_ptr<PopupStorage> storage_;
};
