#pragma once
// QuestsCubit: the window's quests holder: the wheel items, the daily roll, the countdown to the
// next roll, the wheel's spinning flag, challenge claims and the blog-post links.
//
//   init()                 loads the wheel items once; a failure is logged and leaves the list empty
//   getDailyPrizeValue()   isWheelSpinning true; the roll request and a wait of
//                          timings().questsRollMinimum run together and both are waited for.
//                          Status success: dailyPrize = the answer's prize; any other status: the
//                          nothing item (logged). True in both cases. A failed request (no answer,
//                          an error status, an unreadable answer) holds no prize, is logged and
//                          gives false: the wheel shows it as an error and does not treat it as a
//                          roll. isWheelSpinning stays true; the wheel ends it (setIsSpinning).
//   nothingItem()          the first item whose callback is "nothing", else a stand-in of that kind
//                          (which is on no tile of the wheel), so a rejected roll always has a prize
//   clearDailyPrize()      forgets the held prize (the roll is available again)
//   activateTimer(d)       ignored while a countdown runs; otherwise isTimerActive true,
//                          timerValue d (24 h when not given) and a tick every timings().countdownTick
//   nextRollIn(rollTime, serverTime)  what is left of kRollPeriod after the roll at rollTime, on
//                          the server time (Unix seconds; negative once it is past); both times
//                          are taken within the range that has a date, so it cannot overflow
//   onTimerTick()          one second less while at least one whole second is left, else the
//                          countdown ends (inactive, zero)
//   setChallengeIsCompleted(c)  sends the claim; true when the backend took it (a failure is logged)
//   sendBlogLinks(text)    isBlogLinksError false; a trimmed text under 15 characters sets it and
//                          sends nothing; otherwise the support-chat message
//                          "Ссылки на блог/пост:\n" + trimmed text. True only when it was sent.
//
// Failures log "quests_cubit <operation> error: <failure>"; a rejected roll logs
// "quests_cubit getDailyPrizeValue requestStatus: QuestsPrizeStatusType.failure". All on the UI
// thread; a second roll while one runs is not refused here (the wheel hides its button).

#include "presentation/bloc/quests/quests_state.h"

#include "data/models/quest_challenge.h"
#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class ChatRepository;
class Clock;
class ClockTimer;
class LogHub;
class QuestsRepository;

class QuestsCubit : public Cubit<QuestsState> {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRollPeriod{24 * 60 * 60};
    static constexpr int kMinBlogLinksLength = 15;

    QuestsCubit(LogHub& log, Clock& clock, std::shared_ptr<QuestsRepository> quests, std::shared_ptr<ChatRepository> chat);

    [[nodiscard]] QCoro::Task<> init();
    [[nodiscard]] QCoro::Task<bool> getDailyPrizeValue();
    QuestsItemModel nothingItem() const;
    void clearDailyPrize();
    void setIsSpinning(bool value);
    void activateTimer(std::chrono::milliseconds duration = kRollPeriod);
    static std::chrono::seconds nextRollIn(qint64 rollTime, qint64 serverTime);
    void onTimerTick();
    bool isTimerRunning() const { return timer_ != nullptr; }
    void clearErrors();
    [[nodiscard]] QCoro::Task<bool> setChallengeIsCompleted(QuestChallenge challenge);
    [[nodiscard]] QCoro::Task<bool> sendBlogLinks(QString text);

    void close();

private:
    void stopTimer();

    LogHub& log_;
    Clock& clock_;
    std::shared_ptr<QuestsRepository> quests_;
    std::shared_ptr<ChatRepository> chat_;
    ClockTimer* timer_ = nullptr;
};
