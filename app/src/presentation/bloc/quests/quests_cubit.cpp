/*
 * Runs the daily prize roll, the countdown to the next roll and the quest claims, and publishes
 * their progress as QuestsState. Requests go to the two repositories; their failures are caught
 * here and become a log line plus, where the caller needs it, a false result. The roll and the
 * countdown do not start each other: the caller works out the remaining time with nextRollIn() and
 * hands it to activateTimer(), whose ticks then count timerValue down.
 */
#include "presentation/bloc/quests/quests_cubit.h"

#include "core/utils/conversion/unix_timestamp_to_date.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/quests_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"

namespace {
const QString kNothing = QStringLiteral("nothing");
}

QuestsCubit::QuestsCubit(LogHub& log, Clock& clock, std::shared_ptr<QuestsRepository> quests, std::shared_ptr<ChatRepository> chat)
    : Cubit(QuestsState{}), log_(log), clock_(clock), quests_(std::move(quests)), chat_(std::move(chat))
{
}

QCoro::Task<> QuestsCubit::init()
{
    try {
        const QList<QuestsItemModel> items = co_await quests_->getQuestList();
        emit(state().copyWith({.itemList = items}));
    } catch (...) {
        log_.error(QStringLiteral("quests_cubit init ") + errorText(std::current_exception()));
    }
}

QuestsItemModel QuestsCubit::nothingItem() const
{
    for (const QuestsItemModel& item : state().itemList)
        if (item.callback == kNothing)
            return item;
    // Only type and callback are set; the other fields keep their defaults.
    QuestsItemModel standIn;
    standIn.type = QuestsItemType::nothing;
    standIn.callback = kNothing;
    return standIn;
}

QCoro::Task<bool> QuestsCubit::getDailyPrizeValue()
{
    emit(state().copyWith({.isWheelSpinning = true}));
    // Both started now: a quick answer is shown only once the shortest roll is over.
    QCoro::Task<> shortest = clock_.sleep(timings().questsRollMinimum);
    // The failure is kept as text instead of returning from the handler, so a failed roll also
    // waits out the shortest roll before it is reported.
    std::optional<QuestsPrizeModel> answer;
    QString failure;
    try {
        answer = co_await quests_->getDailyPrizeValue();
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    co_await std::move(shortest);
    if (!answer) {
        log_.error(QStringLiteral("quests_cubit getDailyPrizeValue error: ") + failure);
        co_return false;
    }
    if (answer->status == QuestsPrizeStatusType::success) {
        emit(state().copyWith({.dailyPrize = answer->prize}));
    } else {
        log_.error(QStringLiteral("quests_cubit getDailyPrizeValue requestStatus: ") + questsPrizeStatusTypeText(answer->status));
        emit(state().copyWith({.dailyPrize = nothingItem()}));
    }
    co_return true;
}

void QuestsCubit::clearDailyPrize()
{
    update([&](auto& s) { s.dailyPrize.reset(); });
}

void QuestsCubit::setIsSpinning(bool value) { emit(state().copyWith({.isWheelSpinning = value})); }

void QuestsCubit::activateTimer(std::chrono::milliseconds duration)
{
    if (timer_)
        return;
    emit(state().copyWith({.isTimerActive = true, .timerValue = duration}));
    timer_ = clock_.every(timings().countdownTick, this, [this] { onTimerTick(); });
}

std::chrono::seconds QuestsCubit::nextRollIn(qint64 rollTime, qint64 serverTime)
{
    // A roll at 1000 asked about at 4600 leaves 86400 - 3600 = 82800 seconds.
    return kRollPeriod - std::chrono::seconds(boundedSeconds(serverTime) - boundedSeconds(rollTime));
}

void QuestsCubit::onTimerTick()
{
    using std::chrono::seconds;
    const std::chrono::milliseconds left = state().timerValue;
    // The cast drops fractions: 1500 ms counts as 1 s and becomes 500 ms, which the next tick
    // treats as finished. A countdown from 2 s shows 1 s, then 0 while still active, and the third
    // tick ends it.
    if (std::chrono::duration_cast<seconds>(left) > seconds::zero()) {
        emit(state().copyWith({.timerValue = left - seconds(1)}));
        return;
    }
    // Stopped before the emit, so listeners hear of the inactive state only after the countdown
    // has ended.
    stopTimer();
    emit(state().copyWith({.isTimerActive = false, .timerValue = std::chrono::milliseconds::zero()}));
}

void QuestsCubit::stopTimer()
{
    endTimer(timer_);
}

void QuestsCubit::clearErrors() { emit(state().copyWith({.isBlogLinksError = false})); }

QCoro::Task<bool> QuestsCubit::setChallengeIsCompleted(QuestChallenge challenge)
{
    try {
        co_await quests_->markChallengeAsCompleted(challenge);
        co_return true;
    } catch (...) {
        log_.error(QStringLiteral("quests_cubit setChallengeIsCompleted error: ") + errorText(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<bool> QuestsCubit::sendBlogLinks(QString text)
{
    // Cleared first, so a second short text in a row shows listeners false and then true again.
    emit(state().copyWith({.isBlogLinksError = false}));
    const QString links = text.trimmed();
    // Counted after trimming and without the heading added below: 14 characters are refused, 15
    // are sent.
    if (links.size() < kMinBlogLinksLength) {
        emit(state().copyWith({.isBlogLinksError = true}));
        co_return false;
    }
    try {
        co_await chat_->sendMessage(QStringLiteral("Ссылки на блог/пост:\n") + links);
        co_return true;
    } catch (...) {
        log_.error(QStringLiteral("quests_cubit sendBlogLinks error: ") + errorText(std::current_exception()));
        co_return false;
    }
}

void QuestsCubit::close()
{
    // Goes first, so that no tick reaches a holder that is already closed.
    stopTimer();
    CubitBase::close();
}
