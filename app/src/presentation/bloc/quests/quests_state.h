#pragma once
// What the quests screens show of the quests holder. A plain record: every emit reaches every
// listener. copyWith cannot clear dailyPrize; QuestsCubit::clearDailyPrize() does.

#include "data/models/quests_item_model.h"

#include <QList>

#include <chrono>
#include <optional>

struct QuestsState {
    static constexpr bool kValueEquality = false;

    QList<QuestsItemModel> itemList;           // the wheel items, in the backend's order
    std::optional<QuestsItemModel> dailyPrize; // the prize of this run's roll
    bool isTimerActive = false;                // the countdown to the next roll runs
    std::chrono::milliseconds timerValue{0};   // time left until the next roll
    bool isWheelSpinning = false;              // a roll is under way; the quests screen cannot be left
    bool isBlogLinksError = false;             // the last links text was too short

    struct Changes {
        std::optional<QList<QuestsItemModel>> itemList;
        std::optional<QuestsItemModel> dailyPrize;
        std::optional<bool> isTimerActive;
        std::optional<std::chrono::milliseconds> timerValue;
        std::optional<bool> isWheelSpinning;
        std::optional<bool> isBlogLinksError;
    };
    QuestsState copyWith(const Changes& c) const
    {
        QuestsState n = *this;
        const auto take = [](auto& field, const auto& given) {
            if (given)
                field = *given;
        };
        take(n.itemList, c.itemList);
        take(n.dailyPrize, c.dailyPrize);
        take(n.isTimerActive, c.isTimerActive);
        take(n.timerValue, c.timerValue);
        take(n.isWheelSpinning, c.isWheelSpinning);
        take(n.isBlogLinksError, c.isBlogLinksError);
        return n;
    }
};
