#pragma once
// The quest list, the daily roll and the claim of a completed challenge.

#include "data/datasource/remote/rest_messages.h"
#include "foundation/http/http_client.h"
#include "data/models/quest_challenge.h"
#include "data/models/quests_prize_model.h"

#include <QList>

class DioService;

class QuestsApi {
public:
    QuestsApi(std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio)
        : client_(std::move(client)),
          dio_(std::move(dio))
    {
    }

    [[nodiscard]] QCoro::Task<QList<QuestsItemModel>> getQuestList();
    // A roll answer without "prize" throws TypeError; a failed roll is returned with its status.
    [[nodiscard]] QCoro::Task<QuestsPrizeModel> getDailyPrizeValue(QString userId);
    [[nodiscard]] QCoro::Task<> markChallengeAsCompleted(QString userId, QuestChallenge challenge);

private:
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<DioService> dio_;
};
