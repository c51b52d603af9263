#pragma once
// The quest list, the daily prize and the claims of the current user id.

#include "data/models/quest_challenge.h"
#include "data/models/quests_item_model.h"
#include "data/models/quests_prize_model.h"

#include <QList>
#include <qcoro/qcorotask.h>

#include <memory>

class DeviceInfoStorage;
class QuestsApi;

class QuestsRepository {
public:
    QuestsRepository(std::shared_ptr<QuestsApi> api, std::shared_ptr<DeviceInfoStorage> deviceInfoStorage)
        : api_(std::move(api)), deviceInfoStorage_(std::move(deviceInfoStorage)) {}

    // The same for every user: no user id.
    [[nodiscard]] QCoro::Task<QList<QuestsItemModel>> getQuestList();
    [[nodiscard]] QCoro::Task<QuestsPrizeModel> getDailyPrizeValue();
    [[nodiscard]] QCoro::Task<> markChallengeAsCompleted(QuestChallenge challenge);

private:
    std::shared_ptr<QuestsApi> api_;
    std::shared_ptr<DeviceInfoStorage> deviceInfoStorage_;
};
