/*
 * Turns the answer of the daily roll into a status and a prize, and both into text. Parsing is
 * lenient about the status but strict about the prize.
 */
#include "data/models/quests_prize_model.h"

#include "data/models/json_reader.h"

QuestsPrizeStatusType questsPrizeStatusTypeTryParse(const std::optional<QString>& text)
{
    // An empty optional never equals a string, so a missing status needs no check of its own. The
    // comparison is case-sensitive: "Success" gives failure.
    return text == QStringLiteral("success") ? QuestsPrizeStatusType::success : QuestsPrizeStatusType::failure;
}

QString questsPrizeStatusTypeText(QuestsPrizeStatusType status)
{
    return status == QuestsPrizeStatusType::success ? QStringLiteral("QuestsPrizeStatusType.success")
                                                    : QStringLiteral("QuestsPrizeStatusType.failure");
}

QuestsPrizeModel QuestsPrizeModel::fromJson(const QJsonObject& json)
{
    QuestsPrizeModel p;
    p.status = questsPrizeStatusTypeTryParse(json::maybe<QString>(json, "status"));
    // Read whatever the status is, so a failed roll must carry a prize object too.
    p.prize = QuestsItemModel::fromJson(json::req<QJsonObject>(json, "prize"));
    return p;
}

QString QuestsPrizeModel::toString() const
{
    return QStringLiteral("QuestsPrizeModel(status: %1, prize: %2)")
        .arg(questsPrizeStatusTypeText(status), prize.toString());
}
