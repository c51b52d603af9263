#pragma once
// subscription_info: the last subscription answer of each user id, one row per id. The plan and
// the quest availability are kept as JSON text; the answer's server list is not stored.

#include "data/datasource/local/sqlite/database_app.h"
#include "data/models/subscription_info_model.h"

#include <QJsonObject>

#include <optional>

// The stored fields of one subscription answer.
struct SubscriptionInfoRow {
    qint64 id = 0;
    QString status;
    qint64 expDate = 0;
    QString email;
    QJsonValue plan;  // the plan's JSON form, or null when there is none
    bool verified = false;
    bool acceptedTos = false;
    QString referer;
    bool recurring = false;
    qint64 lastUpdate = 0; // the answer's server time
    bool appliedPromocode = false;
    std::optional<QString> quests; // JSON text
};

class SubscriptionInfoDatabase : public DatabaseApp {
public:
    static inline const QString kTable = QStringLiteral("subscription_info");
    static inline const QString kAccountId = QStringLiteral("account_id");
    static inline const QString kId = QStringLiteral("id");
    static inline const QString kStatus = QStringLiteral("status");
    static inline const QString kExpDate = QStringLiteral("exp_date");
    static inline const QString kEmail = QStringLiteral("email");
    static inline const QString kPlan = QStringLiteral("plan");
    static inline const QString kVerified = QStringLiteral("verified");
    static inline const QString kAcceptedTos = QStringLiteral("accepted_tos");
    static inline const QString kReferer = QStringLiteral("referer");
    static inline const QString kRecurring = QStringLiteral("recurring");
    static inline const QString kLastUpdate = QStringLiteral("last_update");
    static inline const QString kAppliedPromocode = QStringLiteral("applied_promocode");
    static inline const QString kQuests = QStringLiteral("quests");

    SubscriptionInfoDatabase(LogHub& log, QString programFolder);

    // CREATE, then the column upgrade; failures are logged and end quietly.
    [[nodiscard]] QCoro::Task<> createSubscriptionInfoTable();
    // Plan encoded first, then the column upgrade, then one INSERT OR REPLACE in a transaction;
    // a failure is logged and raised.
    [[nodiscard]] QCoro::Task<> saveSubscriptionInfo(QString userId, SubscriptionInfoModel info);
    static SubscriptionInfoRow rowOf(const SubscriptionInfoModel& info);
    [[nodiscard]] QCoro::Task<> saveSubscriptionRow(QString userId, SubscriptionInfoRow row);
    // The row of that user id as a JSON object (plan and quests decoded, booleans mapped), or no
    // value when there is none or the read fails (the failure is logged, not raised).
    [[nodiscard]] QCoro::Task<std::optional<QJsonObject>> getCachedSubscriptionInfo(QString userId);

private:
    static void migrate(SqliteDatabase& db, SqlLog& lines);
};
