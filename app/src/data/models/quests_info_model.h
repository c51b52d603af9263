#pragma once
// The account's quest availability, as it arrives inside the subscription answer and as it is
// stored with the cached subscription (toJsonString()).

#include <QJsonObject>
#include <QString>

#include <optional>

struct QuestsInfoModel {
    std::optional<qint64> rollTime; // seconds on the server's clock
    bool isRollAvailable = false;
    bool isFeedbackAvailable = false;
    bool isShareAvailable = false;
    bool isLikeAvailable = false;
    bool isRateGoogleMaps = false;
    bool isRateYandexMaps = false;
    bool isSubscribedTg = false;
    qint64 rollSeriesDays = 0;

    // Every key is optional; a present value of another type throws TypeError.
    static QuestsInfoModel fromJson(const QJsonObject& json);
    // roll_time (0 when none), roll_available, feedback_available, share_available, likes_available,
    // google_maps_available, yandex_maps_available, tg_subscribe_available, roll_days.
    QString toJsonString() const;
    // toJsonString() with every double quote removed.
    QString toString() const;

    // Each given value replaces its field; the roll time is always kept.
    struct Changes {
        std::optional<bool> isRollAvailable;
        std::optional<bool> isFeedbackAvailable;
        std::optional<bool> isShareAvailable;
        std::optional<bool> isLikeAvailable;
        std::optional<bool> isRateGoogleMaps;
        std::optional<bool> isRateYandexMaps;
        std::optional<bool> isSubscribedTg;
        std::optional<qint64> rollSeriesDays;
    };
    QuestsInfoModel copyWith(const Changes& changes) const;
};
