/*
 * Passes quest requests to the backend, looking up the user id anew for each call that needs one.
 * Nothing is cached or caught, so storage and request failures reach the awaiting caller.
 */
#include "data/repositories/quests_repository.h"

#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/quests_api.h"

QCoro::Task<QList<QuestsItemModel>> QuestsRepository::getQuestList()
{
    co_return co_await api_->getQuestList();
}

QCoro::Task<QuestsPrizeModel> QuestsRepository::getDailyPrizeValue()
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_return co_await api_->getDailyPrizeValue(userId);
}

QCoro::Task<> QuestsRepository::markChallengeAsCompleted(QuestChallenge challenge)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_await api_->markChallengeAsCompleted(userId, challenge);
}
