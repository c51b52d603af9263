/*
 * Lists the quests, rolls the daily prize and claims a challenge. The object holds no quest state,
 * so a claim does not alter a list fetched earlier; a caller that wants the new state has to ask
 * again.
 */
#include "data/datasource/remote/quests_api.h"

#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/models/json_reader.h"

QCoro::Task<QList<QuestsItemModel>> QuestsApi::getQuestList()
{
    // The platform is fixed, so the list asked for is the one for Windows.
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("quests"), QStringLiteral("available")},
        {{QStringLiteral("platform"), QStringLiteral("windows")}}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("quests_api getQuestList"), withStatus(QStringLiteral("Unexpected error: ")));
    QList<QuestsItemModel> out;
    for (const QJsonValue& q : response.jsonArray())
        out << QuestsItemModel::fromJson(json::as<QJsonObject>(q, QStringLiteral("quests[]")));
    co_return out;
}

QCoro::Task<QuestsPrizeModel> QuestsApi::getDailyPrizeValue(QString userId)
{
    // The user id stands between the two fixed words: quests/<user id>/roll. In the claim below it
    // follows them instead.
    HttpRequest request = HttpRequest::get(apiUrl({QStringLiteral("quests"), userId, QStringLiteral("roll")}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("quests_api getDailyPrizeValue"), withStatus(QStringLiteral("Unexpected error: ")));
    co_return QuestsPrizeModel::fromJson(response.jsonObject());
}

QCoro::Task<> QuestsApi::markChallengeAsCompleted(QString userId, QuestChallenge challenge)
{
    // The challenge is sent as the word questChallengeWord gives for it, as the last path segment;
    // the request has no body.
    HttpRequest request = HttpRequest::post(
        apiUrl({QStringLiteral("quests"), QStringLiteral("claim"), userId, questChallengeWord(challenge)}));
    co_await dio_->request(*client_, std::move(request), QStringLiteral("quests_api markChallengeAsCompleted"),
        withStatus(QStringLiteral("Unexpected error: ")));
}
