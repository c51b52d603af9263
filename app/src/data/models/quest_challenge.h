#pragma once
// The claimable quest challenges, each with the word its claim request puts into the path.

#include <QString>

enum class QuestChallenge { feedback, share, likes, subscribeTg, rateYandexMaps, rateGoogleMaps };

inline QString questChallengeWord(QuestChallenge challenge)
{
    switch (challenge) {
    case QuestChallenge::feedback: return QStringLiteral("feedback");
    case QuestChallenge::share: return QStringLiteral("share");
    case QuestChallenge::likes: return QStringLiteral("likes");
    case QuestChallenge::subscribeTg: return QStringLiteral("tg_subscribe");
    case QuestChallenge::rateYandexMaps: return QStringLiteral("yandex_maps");
    case QuestChallenge::rateGoogleMaps: return QStringLiteral("google_maps");
    }
    return {};
}
