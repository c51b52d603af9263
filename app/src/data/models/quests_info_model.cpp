/*
 * Reads the quest state from JSON, writes it back in a fixed key order and makes changed copies.
 * toString() is derived from toJsonString(), and fromJson() must read the same key names for
 * written text to load again.
 */
#include "data/models/quests_info_model.h"

#include "data/models/json_reader.h"

QuestsInfoModel QuestsInfoModel::fromJson(const QJsonObject& json)
{
    QuestsInfoModel q;
    // A time outside the range that has a date moves to the nearer end; a missing one stays
    // missing.
    q.rollTime = json::moment(json::maybe<qint64>(json, "roll_time"));
    q.isRollAvailable = json::opt<bool>(json, "roll_available", false);
    q.isFeedbackAvailable = json::opt<bool>(json, "feedback_available", false);
    q.isShareAvailable = json::opt<bool>(json, "share_available", false);
    q.isLikeAvailable = json::opt<bool>(json, "likes_available", false);
    q.isRateGoogleMaps = json::opt<bool>(json, "google_maps_available", false);
    q.isRateYandexMaps = json::opt<bool>(json, "yandex_maps_available", false);
    q.isSubscribedTg = json::opt<bool>(json, "tg_subscribe_available", false);
    // A negative day count becomes 0.
    q.rollSeriesDays = json::count(json::opt<qint64>(json, "roll_days", 0));
    return q;
}

QString QuestsInfoModel::toJsonString() const
{
    // An absent roll time is written as 0, so reading this text back gives a time of 0, not none.
    return json::orderedObjectText({
        {"roll_time", QJsonValue(rollTime.value_or(0))},
        {"roll_available", isRollAvailable},
        {"feedback_available", isFeedbackAvailable},
        {"share_available", isShareAvailable},
        {"likes_available", isLikeAvailable},
        {"google_maps_available", isRateGoogleMaps},
        {"yandex_maps_available", isRateYandexMaps},
        {"tg_subscribe_available", isSubscribedTg},
        {"roll_days", rollSeriesDays},
    });
}

QString QuestsInfoModel::toString() const { return toJsonString().remove(QLatin1Char('"')); }

QuestsInfoModel QuestsInfoModel::copyWith(const Changes& c) const
{
    // Starting from a full copy keeps rollTime, which Changes cannot set. A flag given as false
    // does replace true, since value_or falls back only when nothing was given.
    QuestsInfoModel q = *this;
    q.isRollAvailable = c.isRollAvailable.value_or(isRollAvailable);
    q.isFeedbackAvailable = c.isFeedbackAvailable.value_or(isFeedbackAvailable);
    q.isShareAvailable = c.isShareAvailable.value_or(isShareAvailable);
    q.isLikeAvailable = c.isLikeAvailable.value_or(isLikeAvailable);
    q.isRateGoogleMaps = c.isRateGoogleMaps.value_or(isRateGoogleMaps);
    q.isRateYandexMaps = c.isRateYandexMaps.value_or(isRateYandexMaps);
    q.isSubscribedTg = c.isSubscribedTg.value_or(isSubscribedTg);
    q.rollSeriesDays = c.rollSeriesDays.value_or(rollSeriesDays);
    return q;
}
