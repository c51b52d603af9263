#pragma once
// What the start-up and rating popups remember.
//   is_end_subscription_popup_shown, after_app_update_popup_shown, new_user_popup_shown
//                                       booleans, false when absent
//   rating_popup_shown_date             ISO-8601 local text; no value when absent or unreadable
//   expire_subscription_popup_last_shown_day
//                                       "yyyy-MM-dd" text; no value when absent
//   recommend_popup_shown_date, stop_counting_gigabytes_popup_shown_date, auth_popup_shown_date
//                                       server-time seconds; no value when absent

#include "data/datasource/local/prefs/base_storage.h"

#include <QDateTime>

#include <optional>

class PopupStorage : public BaseStorage {
public:
    using BaseStorage::BaseStorage;

    QCoro::Task<> saveIsEndSubscriptionPopupShown(bool value);
    QCoro::Task<bool> getIsEndSubscriptionPopupShown();

    QCoro::Task<> saveAfterAppUpdatePopupShown(bool value);
    QCoro::Task<bool> getAfterAppUpdatePopupShown();

    // Writes true.
    QCoro::Task<> saveNewUserPopupShown();
    QCoro::Task<bool> isNewUserPopupShown();

    QCoro::Task<> saveRatingPopupShownDate(QDateTime dateTime);
    QCoro::Task<std::optional<QDateTime>> getRatingPopupShownDate();

    QCoro::Task<> saveExpiringSubscriptionShownDate(QString day);
    QCoro::Task<std::optional<QString>> getExpiringSubscriptionShownDate();

    QCoro::Task<> saveRecommendPopupShownDate(qint64 seconds);
    QCoro::Task<std::optional<qint64>> getRecommendPopupShownDate();

    QCoro::Task<> saveCountingGigabytesPopupShownDate(qint64 seconds);
    QCoro::Task<std::optional<qint64>> getCountingGigabytesPopupShownDate();

    QCoro::Task<> saveAuthPopupShownDate(qint64 seconds);
    QCoro::Task<std::optional<qint64>> getAuthPopupShownDate();
};
