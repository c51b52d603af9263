/*
 * Declares a typed save and get pair for each remembered popup fact, on top of the store access
 * that BaseStorage gives. The class adds key constants but no per-object data, so what is
 * remembered lives in the store. Times come in three forms that are not interchangeable: a
 * QDateTime, a day as text and a count of seconds. The methods are coroutines, and their tasks are
 * marked so that the compiler warns when one is dropped.
 */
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

    // Saving false reads the same as never having saved, because the getter's default is false.
    [[nodiscard]] QCoro::Task<> saveIsEndSubscriptionPopupShown(bool value);
    [[nodiscard]] QCoro::Task<bool> getIsEndSubscriptionPopupShown();

    [[nodiscard]] QCoro::Task<> saveAfterAppUpdatePopupShown(bool value);
    [[nodiscard]] QCoro::Task<bool> getAfterAppUpdatePopupShown();

    // Writes true.
    [[nodiscard]] QCoro::Task<> saveNewUserPopupShown();
    [[nodiscard]] QCoro::Task<bool> isNewUserPopupShown();

    [[nodiscard]] QCoro::Task<> saveRatingPopupShownDate(QDateTime dateTime);
    // The date has passed through text, so it carries only what the ISO form holds.
    [[nodiscard]] QCoro::Task<std::optional<QDateTime>> getRatingPopupShownDate();

    [[nodiscard]] QCoro::Task<> saveExpiringSubscriptionShownDate(QString day);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getExpiringSubscriptionShownDate();

    // This pair and the two after it share their type and unit but not their key, so swapping two
    // of them would compile and mix up the popups.
    [[nodiscard]] QCoro::Task<> saveRecommendPopupShownDate(qint64 seconds);
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getRecommendPopupShownDate();

    [[nodiscard]] QCoro::Task<> saveCountingGigabytesPopupShownDate(qint64 seconds);
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getCountingGigabytesPopupShownDate();

    [[nodiscard]] QCoro::Task<> saveAuthPopupShownDate(qint64 seconds);
    [[nodiscard]] QCoro::Task<std::optional<qint64>> getAuthPopupShownDate();

    // Stored values are found by these texts: after a change to one, what was saved under the old
    // text reads as absent.
    static inline const QString kEndSubscriptionShown = QStringLiteral("is_end_subscription_popup_shown");
    static inline const QString kAfterUpdateShown = QStringLiteral("after_app_update_popup_shown");
    static inline const QString kNewUserShown = QStringLiteral("new_user_popup_shown");
    static inline const QString kRatingShownDate = QStringLiteral("rating_popup_shown_date");
    static inline const QString kExpiringShownDay = QStringLiteral("expire_subscription_popup_last_shown_day");
    static inline const QString kRecommendShownDate = QStringLiteral("recommend_popup_shown_date");
    static inline const QString kCountingGigabytesShownDate = QStringLiteral("stop_counting_gigabytes_popup_shown_date");
    static inline const QString kAuthShownDate = QStringLiteral("auth_popup_shown_date");
};
