#pragma once
// The answer of the daily roll: its status and the prize.

#include "data/models/quests_item_model.h"

enum class QuestsPrizeStatusType { success, failure };

// success for exactly "success"; failure for anything else and none.
QuestsPrizeStatusType questsPrizeStatusTypeTryParse(const std::optional<QString>& text);
QString questsPrizeStatusTypeText(QuestsPrizeStatusType status); // "QuestsPrizeStatusType.success"

struct QuestsPrizeModel {
    QuestsPrizeStatusType status = QuestsPrizeStatusType::failure;
    QuestsItemModel prize;

    // "prize" must be an object; a status other than "success" still parses (as failure).
    static QuestsPrizeModel fromJson(const QJsonObject& json);
    QString toString() const;
};
