#pragma once
// What the start-up, subscription, rating and update popups remember, over PopupStorage.
// Every operation forwards to the storage operation of its name; the three server-time dates
// (recommendation, stopped gigabyte counting, sign-in prompt) are stored without waiting for the
// write, whose failure is only logged.

#include <QDateTime>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class LogHub;
class PopupStorage;

class PopupRepository {
public:
    PopupRepository(LogHub& log, std::shared_ptr<PopupStorage> storage) : log_(log), storage_(std::move(storage)) {}

    [[nodiscard]] QCoro::Task<bool> getIsEndSubscriptionPopupShown();
    [[nodiscard]] QCoro::Task<> saveIsEndSubscriptionPopupShown(bool value);

    [[nodiscard]] QCoro::Task<bool> getAfterAppUpdatePopupShown();
    [[nodiscard]] QCoro::Task<> setAfterAppUpdatePopupShown(bool value);

    // Only ever set to true.
    [[nodiscard]] QCoro::Task<bool> isNewUserPopupShown();
    [[nodiscard]] QCoro::Task<> markNewUserPopupShown();

    // None when never written or not readable as a date.
    [[nodiscard]] QCoro::Task<std::optional<QDateTime>> getLastPopupDate();
    [[nodiscard]] QCoro::Task<> saveLastRatingPopupShownDate(QDateTime dateTime);

    // The server day ("yyyy-MM-dd") the expiring-subscription popup was last shown on.
    [[nodiscard]] QCoro::Task<std::optional<QString>> getExpiringSubscriptionShownDate();
    [[nodiscard]] QCoro::Task<> saveExpiringSubscriptionShownDate(QString day);

    // Server-time seconds; none until first written.
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getRecommendPopupShownDate();
    void saveRecommendPopupShownDate(qint64 seconds);
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getCountingGigabytesPopupShownDate();
    void saveCountingGigabytesPopupShownDate(qint64 seconds);
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getAuthPopupShownDate();
    void saveAuthPopupShownDate(qint64 seconds);

private:
    LogHub& log_;
    std::shared_ptr<PopupStorage> storage_;
};
